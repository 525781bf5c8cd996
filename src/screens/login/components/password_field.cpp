/*
 * Builds a password input from an InputFieldWidget and a trailing action, and keeps the masking,
 * the icon and the accessible name in step with one flag. The constructor names the action's
 * button, and showVisibility() later finds it by that name, so its first call comes last. Each
 * trigger of the action flips the flag and calls it again.
 */
#include "screens/login/components/password_field.h"

#include "platform/ui/app_icons.h"
#include "widgets/input_field_widget.h"

#include <QAction>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

PasswordField::PasswordField(QWidget *parent)
    : QWidget(parent),
      m_field(new InputFieldWidget(QStringLiteral("Password"), QStringLiteral("Enter your password"),
                                   AppIcons::icon(IconGlyph::Lock), this)),
      m_toggle(new QAction(this))
{
    setObjectName(QStringLiteral("passwordField"));
    m_field->setCheck(&PasswordField::checkPassword);
    m_toggle->setObjectName(QStringLiteral("passwordVisibilityToggle"));
    m_field->lineEdit()->addAction(m_toggle, QLineEdit::TrailingPosition);
    // Qt draws the action as a button that Tab skips: the keyboard alone
    // could never show the password.
    for (QToolButton *button : m_field->lineEdit()->findChildren<QToolButton *>()) {
        // Matching on the default action picks the button that belongs to m_toggle, whatever other
        // buttons the line edit holds.
        if (button->defaultAction() == m_toggle) {
            button->setObjectName(QStringLiteral("passwordVisibilityButton"));
            button->setFocusPolicy(Qt::TabFocus);
        }
    }
    connect(m_toggle, &QAction::triggered, this, [this] {
        _isPasswordVisible = !_isPasswordVisible;
        showVisibility();
    });
    setFocusProxy(m_field);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_field);
    showVisibility();
}

QString PasswordField::checkPassword(const QString &text)
{
    if (text.isEmpty())
        return InputFieldWidget::checkNotEmpty(text);
    // Lengths 1 to 3 are refused here, and 4 or more gives an empty string, meaning no complaint.
    // The 4 in the message is written out, so it has to change together with MinimumLength.
    if (text.size() < MinimumLength)
        return QStringLiteral("Password must be at least 4 characters");
    return {};
}

void PasswordField::showVisibility()
{
    m_field->setTextHidden(!_isPasswordVisible);
    // An open eye offers to show the hidden text; a crossed-out one to hide it.
    m_toggle->setIcon(AppIcons::icon(_isPasswordVisible ? IconGlyph::VisibilityOff : IconGlyph::Visibility));
    m_toggle->setText(_isPasswordVisible ? QStringLiteral("Hide password") : QStringLiteral("Show password"));
    m_toggle->setToolTip(m_toggle->text());
    if (auto *button = m_field->lineEdit()->findChild<QToolButton *>(QStringLiteral("passwordVisibilityButton")))
        button->setAccessibleName(m_toggle->text());
}
