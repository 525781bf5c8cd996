#pragma once

#include "blocs/auth/auth_state.h"

#include <QWidget>

class ApiBloc;
class AuthBloc;
class ClassListStudentBloc;
class FormContent;
class LogoWidget;
class ModalDialog;

// The first screen: the logo on the left, the sign-in form on the right.
// Right after its first frame it opens the sync dialog. A signed-in student
// goes on to their class list; a failed sign-in shows an error dialog.
class LoginScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int MaximumRowWidth = 800;

    LoginScreen(AuthBloc &authBloc, ApiBloc &apiBloc, ClassListStudentBloc &classListStudentBloc,
                QWidget *parent = nullptr);

    LogoWidget *logoWidget() const { return m_logo; }
    FormContent *formContent() const { return m_form; }

    // Reacts to one outcome of the sign-in container.
    void showAuthState(const AuthState &state);

Q_SIGNALS:
    // The first frame has been drawn.
    void firstFramePainted();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Once, after the first frame that shows the screen: the sync dialog.
    void framePainted();

    AuthBloc &m_authBloc;
    ApiBloc &m_apiBloc;
    ClassListStudentBloc &m_classListStudentBloc;
    LogoWidget *m_logo;
    FormContent *m_form;
    bool m_painted = false;
};

// The sign-in failure dialog: "Login Failed: " and the reason, closed by
// "OK" or by a click outside it.
ModalDialog *showLoginFailedDialog(QWidget *context, const QString &message);
