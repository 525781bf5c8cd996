// The start-up yardstick: about the least a Qt Widgets program does to put a
// small sign-in form on screen. Right after its first frame it prints the
// time and its peak memory so far and quits, like
// `veltra --exit-after-first-frame`, so both are measured the same way.

#include "platform/first_frame_report.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Quits once the window's first paint is done: the timer fires after the
// paint event returns and the frame has been flushed.
class FirstPaintQuit final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, qApp, [] {
                reportFirstFrame();
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    QWidget form;
    form.setWindowTitle(QStringLiteral("Sign in"));
    auto *layout = new QVBoxLayout(&form);
    auto *user = new QLineEdit(&form);
    user->setPlaceholderText(QStringLiteral("User name"));
    auto *password = new QLineEdit(&form);
    password->setPlaceholderText(QStringLiteral("Password"));
    password->setEchoMode(QLineEdit::Password);
    layout->addWidget(user);
    layout->addWidget(password);
    layout->addWidget(new QPushButton(QStringLiteral("Sign in"), &form));

    FirstPaintQuit quitter;
    form.installEventFilter(&quitter);
    form.show();
    return QApplication::exec();
}
