#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

class AuthBloc;
class InputFieldWidget;
class PasswordField;
class QCheckBox;
class QProgressBar;
class QPushButton;

// The sign-in form: user name, password, "Remember me" and "Sign in". Once
// drawn, it fills in the sign-in the auth container remembered. It checks
// the fields only when "Sign in" is pressed, and asks for a sign-in with both
// texts trimmed.
class FormContent final : public QWidget {
    Q_OBJECT

public:
    static constexpr int MaximumWidth = 300;

    explicit FormContent(AuthBloc &authBloc, QWidget *parent = nullptr);

    InputFieldWidget *usernameField() const { return m_username; }
    PasswordField *passwordField() const { return m_password; }
    QCheckBox *rememberMeCheckbox() const { return m_rememberMeCheckbox; }
    QPushButton *signInButton() const { return m_signIn; }
    bool rememberMe() const { return m_rememberMe; }
    bool credentialsLoaded() const { return m_credentialsLoaded; }

Q_SIGNALS:
    // "Sign in" pressed and every field passed its check.
    void signInRequested(const QString &username, const QString &password, bool rememberMe);
    // The remembered sign-in has been read (and put into the fields, if any).
    void credentialsReady();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<> loadCredentials();
    void fillCredentials(const QString &username, const QString &password);
    void showCredentialsLoaded();
    void signIn();

    AuthBloc &m_authBloc;
    InputFieldWidget *m_username;
    PasswordField *m_password;
    QProgressBar *m_loading;
    QCheckBox *m_rememberMeCheckbox;
    QPushButton *m_signIn;
    bool m_rememberMe = false;
    bool m_loadStarted = false;
    bool m_credentialsLoaded = false;
};
