#include "screens/login/login_screen.h"

#include "widgets/app_bar_widget.h"
#include "widgets/database_syncing_dialog.h"

#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

LoginScreen::LoginScreen(ApiBloc &apiBloc, QWidget *parent) : QWidget(parent), m_apiBloc(apiBloc)
{
    setObjectName(QStringLiteral("loginScreen"));
    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("logo"));
    // A known PNG: left to guess, the reader would load every image plug-in
    // to ask it, a few milliseconds before the first frame.
    QImageReader reader(QStringLiteral(":/assets/images/veltra_blue.png"), "png");
    reader.setAutoDetectImageFormat(false);
    logo->setPixmap(QPixmap::fromImage(reader.read()).scaled(200, 200, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    logo->setAccessibleName(QStringLiteral("Veltra"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new AppBarWidget(QStringLiteral("L O G I N"), false, this));
    column->addStretch(1);
    column->addWidget(logo, 0, Qt::AlignHCenter);
    column->addStretch(2);
}

void LoginScreen::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_painted)
        return;
    m_painted = true;
    // Open the dialog once the frame is out, not while painting it.
    QTimer::singleShot(0, this, [this] {
        Q_EMIT firstFramePainted();
        databaseSyncingDialog(this, m_apiBloc);
    });
}
