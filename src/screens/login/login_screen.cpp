#include "screens/login/login_screen.h"

#include "blocs/api/api_bloc.h"
#include "blocs/auth/auth_bloc.h"
#include "blocs/class_list_student/class_list_student_bloc.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/navigator.h"
#include "screens/class_list/class_list_screen.h"
#include "screens/login/components/form_content.h"
#include "screens/login/components/logo_widget.h"
#include "widgets/alert_dialog_widget.h"
#include "widgets/app_bar_widget.h"
#include "widgets/database_syncing_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

LoginScreen::LoginScreen(AuthBloc &authBloc, ApiBloc &apiBloc, ClassListStudentBloc &classListStudentBloc,
                         QWidget *parent)
    : QWidget(parent),
      m_authBloc(authBloc),
      m_apiBloc(apiBloc),
      m_classListStudentBloc(classListStudentBloc),
      m_logo(new LogoWidget),
      m_form(new FormContent(authBloc))
{
    setObjectName(QStringLiteral("loginScreen"));

    // Two halves of equal width, together at most 800 wide, centred; the
    // form sits centred in the right half.
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("loginRow"));
    row->setMaximumWidth(MaximumRowWidth);
    auto *halves = new QHBoxLayout(row);
    halves->setContentsMargins(16, 16, 16, 16);
    halves->addWidget(m_logo, 1);
    auto *formHalf = new QWidget(row);
    auto *formCentre = new QHBoxLayout(formHalf);
    formCentre->setContentsMargins(0, 0, 0, 0);
    formCentre->addWidget(m_form, 1, Qt::AlignCenter);
    halves->addWidget(formHalf, 1);
    m_form->setMinimumWidth(200);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // On a short window (200 % on a laptop, a large desktop font) the
    // halves scroll under the bar rather than run off the bottom.
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("loginBody"));
    auto *centre = new QHBoxLayout(body);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(row, 1, Qt::AlignCenter);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("loginScroll"));
    // Not a stop of its own: Tab goes to the fields in it and scrolls them into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(body);
    // See-through: the window's colour shows behind the halves.
    scroll->viewport()->setAutoFillBackground(false);
    // The screen is drawn once the halves are: they cover all of it below the bar.
    body->installEventFilter(this);
    column->addWidget(scroll, 1);
    // Made after the form, so Tab comes to the fields before the bar's "Close App".
    column->insertWidget(0, new AppBarWidget(QStringLiteral("L O G I N"), false, this));

    connect(m_form, &FormContent::signInRequested, this,
            [this](const QString &username, const QString &password, bool rememberMe) {
                m_authBloc.add(LoginEvent{username.toStdString(), password.toStdString(), rememberMe});
            });
    connect(&m_authBloc, &BlocNotifier::stateChanged, this, [this] { showAuthState(m_authBloc.state()); });
}

void LoginScreen::showAuthState(const AuthState &state)
{
    if (const auto *loggedIn = std::get_if<AuthLoggedInState>(&state)) {
        Navigator *navigator = Navigator::of(this);
        // A user without a student record, or a screen outside a navigator, leaves the form where
        // it is.
        if (!loggedIn->user.student || !navigator)
            return;
        const StudentModel &student = *loggedIn->user.student;
        // Requested before the push, so the fetch is already under way when the class list is
        // built.
        m_classListStudentBloc.add(FetchClassListStudentEvent{student.id});
        navigator->push(new ClassListScreen(m_classListStudentBloc, student));
    } else if (const auto *failed = std::get_if<AuthErrorState>(&state)) {
        showLoginFailedDialog(this, QString::fromStdString(failed->message));
    }
}

bool LoginScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint)
        framePainted();
    return QWidget::eventFilter(watched, event);
}

void LoginScreen::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    framePainted();
}

void LoginScreen::framePainted()
{
    if (m_painted)
        return;
    m_painted = true;
    // Open the dialog once the frame is out, not while painting it.
    QTimer::singleShot(0, this, [this] {
        Q_EMIT firstFramePainted();
        databaseSyncingDialog(this, m_apiBloc);
    });
}

void LoginScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The logo's 600-pixel limit is stated for the whole window, so this widget's own width is not
    // used.
    m_logo->fitWindowWidth(window()->width());
}

ModalDialog *showLoginFailedDialog(QWidget *context, const QString &message)
{
    const QString title = QStringLiteral("Error");
    auto *alert = new AlertDialogWidget(title);
    alert->setObjectName(QStringLiteral("loginFailedDialog"));
    alert->setAccessibleName(title);
    alert->setMessage(QStringLiteral("Login Failed: ") + message);
    QPushButton *ok = alert->addAction(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("loginFailedOkButton"));
    // "OK" is the one answer: Return and Escape both press it.
    alert->setConfirmButton(ok);
    alert->setDismissButton(ok);
    ModalDialog *dialog = ModalDialog::open(context, alert,
                                            ModalDialogOptions{.dismissOnBarrierClick = true, .title = title});
    if (dialog)
        QObject::connect(ok, &QPushButton::clicked, dialog, &ModalDialog::close);
    return dialog;
}
