#include "screens/login/components/form_content.h"

#include "blocs/auth/auth_bloc.h"
#include "platform/console.h"
#include "platform/errors/failure.h"
#include "platform/settings.h"
#include "platform/ui/app_icons.h"
#include "platform/ui/button_kind.h"
#include "screens/login/components/password_field.h"
#include "widgets/input_field_widget.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

FormContent::FormContent(AuthBloc &authBloc, QWidget *parent)
    : QWidget(parent),
      m_authBloc(authBloc),
      m_username(new InputFieldWidget(QStringLiteral("Username"), QStringLiteral("Enter your Username"),
                                      AppIcons::icon(IconGlyph::Person), this)),
      m_password(new PasswordField(this)),
      m_loading(new QProgressBar(this)),
      m_rememberMeCheckbox(new QCheckBox(QStringLiteral("Remember me"), this)),
      m_signIn(new QPushButton(QStringLiteral("Sign in"), this))
{
    setObjectName(QStringLiteral("formContent"));
    setMaximumWidth(MaximumWidth);
    m_username->setObjectName(QStringLiteral("usernameField"));

    // A busy indicator until the remembered sign-in has been read.
    m_loading->setObjectName(QStringLiteral("credentialsLoading"));
    m_loading->setRange(0, 0);
    m_loading->setTextVisible(false);
    m_loading->setMaximumHeight(6);
    m_loading->setAccessibleName(QStringLiteral("Loading"));

    m_rememberMeCheckbox->setObjectName(QStringLiteral("rememberMeCheckbox"));
    m_rememberMeCheckbox->setAccessibleName(m_rememberMeCheckbox->text());
    m_rememberMeCheckbox->hide();
    connect(m_rememberMeCheckbox, &QCheckBox::toggled, this, [this](bool checked) {
        m_rememberMe = checked;
        printToConsole(checked ? "true" : "false");
    });

    m_signIn->setObjectName(QStringLiteral("signInButton"));
    m_signIn->setAccessibleName(m_signIn->text());
    m_signIn->setDefault(true);
    m_signIn->setCursor(Qt::PointingHandCursor);
    m_signIn->setProperty(ButtonKind::Property, ButtonKind::Raised);
    QFont bold = m_signIn->font();
    bold.setBold(true);
    m_signIn->setFont(bold);
    m_signIn->setMinimumHeight(40);
    connect(m_signIn, &QPushButton::clicked, this, &FormContent::signIn);
    // Enter in either field signs in, as the default button would in a dialog.
    connect(m_username->lineEdit(), &QLineEdit::returnPressed, this, &FormContent::signIn);
    connect(m_password->field()->lineEdit(), &QLineEdit::returnPressed, this, &FormContent::signIn);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addStretch();
    column->addWidget(m_username);
    column->addWidget(m_password);
    column->addWidget(m_loading);
    column->addWidget(m_rememberMeCheckbox);
    column->addWidget(m_signIn);
    column->addStretch();
}

void FormContent::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_loadStarted)
        return;
    m_loadStarted = true;
    // Read once the form is on screen: the first frame waits neither for the
    // database nor for the secure store. The busy indicator shows meanwhile.
    QTimer::singleShot(0, this, [this] { loadCredentials(); });
}

QCoro::Task<> FormContent::loadCredentials()
{
    // The form may be gone by the time the secure store answers.
    const QPointer<FormContent> self(this);
    std::optional<RememberedSignIn> remembered;
    try {
        // With remembering turned off this forgets what an earlier run kept.
        remembered = co_await m_authBloc.rememberedSignIn();
    } catch (const std::exception &error) {
        // The box stays hidden behind the busy indicator; signing in still works.
        printToConsole("Failed to read the remembered sign-in: " + textFormOf(error));
        co_return;
    }
    if (!self)
        co_return;
    if (remembered)
        fillCredentials(QString::fromStdString(remembered->username), QString::fromStdString(remembered->password));
    showCredentialsLoaded();
}

void FormContent::fillCredentials(const QString &username, const QString &password)
{
    m_rememberMe = true;
    m_username->setText(username);
    m_password->field()->setText(password);
}

void FormContent::showCredentialsLoaded()
{
    m_credentialsLoaded = true;
    // The box takes the form's value once, when it first shows.
    const QSignalBlocker quiet(m_rememberMeCheckbox);
    m_rememberMeCheckbox->setChecked(m_rememberMe);
    m_loading->hide();
    // Lab machines shared under one account turn remembering off: no box then.
    m_rememberMeCheckbox->setVisible(Settings::rememberSignIn());
    Q_EMIT credentialsReady();
}

void FormContent::signIn()
{
    // Every field shows its own message, so run every check.
    const bool usernameValid = m_username->validate();
    const bool passwordValid = m_password->field()->validate();
    if (!usernameValid || !passwordValid)
        return;
    Q_EMIT signInRequested(m_username->text().trimmed(), m_password->field()->text().trimmed(), m_rememberMe);
}
