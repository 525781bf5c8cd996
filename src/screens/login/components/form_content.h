#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

class InputFieldWidget;
class PasswordField;
class QCheckBox;
class QProgressBar;
class QPushButton;

// The sign-in form: user name, password, "Remember me" and "Sign in". It
// starts from the remembered sign-in, checks the fields only when "Sign in"
// is pressed, and asks for a sign-in with both texts trimmed.
class FormContent final : public QWidget {
    Q_OBJECT

public:
    static constexpr int MaximumWidth = 300;

    explicit FormContent(QWidget *parent = nullptr);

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

private:
    QCoro::Task<> loadCredentials();
    void fillCredentials(const QString &username, const QString &password);
    void showCredentialsLoaded();
    void signIn();

    InputFieldWidget *m_username;
    PasswordField *m_password;
    QProgressBar *m_loading;
    QCheckBox *m_rememberMeCheckbox;
    QPushButton *m_signIn;
    bool m_rememberMe = false;
    bool m_credentialsLoaded = false;
};
