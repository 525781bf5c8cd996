/*
 * Builds the root widget: a navigator whose bottom page is a login screen working on the three
 * state containers, with a storage warning laid out above it. The containers are made in the
 * initialiser list because the navigator's page builder dereferences them.
 */
#include "veltra_app.h"

#include "blocs/api/api_bloc.h"
#include "blocs/auth/auth_bloc.h"
#include "blocs/class_list_student/class_list_student_bloc.h"
#include "platform/ui/navigator.h"
#include "screens/exam_form/components/storage_warning_banner.h"
#include "screens/login/login_screen.h"

#include <QLocale>
#include <QVBoxLayout>

VeltraApp::VeltraApp(QWidget *parent)
    : QWidget(parent),
      // Making them opens nothing: the sync is the database's first user.
      m_authBloc(new AuthBloc(this)),
      m_apiBloc(new ApiBloc(this)),
      m_classListStudentBloc(new ClassListStudentBloc(this))
{
    setObjectName(QStringLiteral("veltraApp"));
    setWindowTitle(QStringLiteral("Veltra"));
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    m_navigator = new Navigator(
        [this] {
            auto *login = new LoginScreen(*m_authBloc, *m_apiBloc, *m_classListStudentBloc);
            connect(login, &LoginScreen::firstFramePainted, this, &VeltraApp::firstFramePainted);
            return login;
        },
        this);
    m_storageProblem = new StorageWarningBanner(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_storageProblem);
    // Stretch 1 gives the navigator the height that the banner does not take.
    layout->addWidget(m_navigator, 1);
}

// Left to the base class, children go in the order they were added, which would delete the
// containers before the navigator.
VeltraApp::~VeltraApp()
{
    // The screens hold the containers: they go first.
    delete m_navigator;
}

void VeltraApp::showStorageProblem(const QString &reason)
{
    m_storageProblem->showText(StorageWarningBanner::textForUnsavable(reason));
}
