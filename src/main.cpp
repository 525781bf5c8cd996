#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("veltra"));
    QApplication::setApplicationVersion(QStringLiteral(VELTRA_VERSION));
    QLabel placeholder(QStringLiteral("Veltra"));
    placeholder.show();
    return QApplication::exec();
}
