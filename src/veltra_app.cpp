#include "veltra_app.h"

#include "platform/ui/navigator.h"
#include "screens/login/login_screen.h"

#include <QLocale>
#include <QVBoxLayout>

VeltraApp::VeltraApp(AuthBloc &authBloc, ApiBloc &apiBloc, ClassListStudentBloc &classListStudentBloc,
                     QWidget *parent)
    : QWidget(parent), m_authBloc(authBloc), m_apiBloc(apiBloc), m_classListStudentBloc(classListStudentBloc)
{
    setObjectName(QStringLiteral("veltraApp"));
    setWindowTitle(QStringLiteral("Veltra"));
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    m_navigator = new Navigator(
        [this] {
            auto *login = new LoginScreen(m_authBloc, m_apiBloc, m_classListStudentBloc);
            connect(login, &LoginScreen::firstFramePainted, this, &VeltraApp::firstFramePainted);
            return login;
        },
        this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigator);
}

VeltraApp *VeltraApp::of(const QWidget *widget)
{
    for (const QWidget *current = widget; current; current = current->parentWidget()) {
        if (auto *app = qobject_cast<VeltraApp *>(const_cast<QWidget *>(current)))
            return app;
    }
    return nullptr;
}
