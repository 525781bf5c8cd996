/*
 * Joins a label, a line edit and an error line into one field, and keeps what is seen and what a
 * screen reader is told in step. The label, the hint, the text and the echo mode are stored in the
 * child widgets alone, and the getters read them back from there. validate() passes the current
 * text to the stored check and hands the result to showError(), which both shows a message and
 * clears an earlier one.
 */
#include "widgets/input_field_widget.h"

#include "platform/ui/plain_text.h"
#include "platform/ui/type_scale.h"
#include "widgets/leading_icon_edit.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

InputFieldWidget::InputFieldWidget(const QString &label, const QString &hint, const QIcon &icon, QWidget *parent)
    : QWidget(parent),
      m_label(new QLabel(label, this)),
      m_edit(new LeadingIconEdit(this)),
      m_error(new QLabel(this)),
      m_check(&InputFieldWidget::checkNotEmpty)
{
    setObjectName(QStringLiteral("inputField"));
    setAccessibleName(label);
    setFocusProxy(m_edit);

    m_label->setObjectName(QStringLiteral("inputFieldLabel"));
    PlainText::makePlain(m_label);
    m_label->setBuddy(m_edit);

    m_edit->setObjectName(QStringLiteral("inputFieldEdit"));
    m_edit->setAccessibleName(label);
    m_edit->setAccessibleDescription(hint);
    m_edit->setPlaceholderText(hint);
    // Drawn, not a control: the field alone is what a screen reader meets.
    static_cast<LeadingIconEdit *>(m_edit)->setLeadingIcon(icon);

    m_error->setObjectName(QStringLiteral("inputFieldError"));
    PlainText::makePlain(m_error);
    m_error->setWordWrap(true);
    TypeScale::setPixelSize(m_error, 12);
    m_error->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_label);
    layout->addWidget(m_edit);
    layout->addWidget(m_error);

    // QLineEdit emits textChanged for setText() as well as for typing, so listeners hear both. The
    // check is not run here: a shown message stays while the text changes.
    connect(m_edit, &QLineEdit::textChanged, this, &InputFieldWidget::textChanged);
}

QString InputFieldWidget::text() const
{
    return m_edit->text();
}

void InputFieldWidget::setText(const QString &text)
{
    m_edit->setText(text);
}

QString InputFieldWidget::label() const
{
    return m_label->text();
}

QString InputFieldWidget::hint() const
{
    return m_edit->placeholderText();
}

void InputFieldWidget::setTextHidden(bool hidden)
{
    m_edit->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
}

bool InputFieldWidget::isTextHidden() const
{
    return m_edit->echoMode() != QLineEdit::Normal;
}

// Stores the check without running it. With an empty function validate() accepts any text.
void InputFieldWidget::setCheck(Check check)
{
    m_check = std::move(check);
}

QString InputFieldWidget::checkNotEmpty(const QString &text)
{
    // Nothing is trimmed, so a single space passes.
    return text.isEmpty() ? QStringLiteral("Please enter some text") : QString();
}

bool InputFieldWidget::validate()
{
    const QString message = m_check ? m_check(m_edit->text()) : QString();
    showError(message);
    return message.isEmpty();
}

QString InputFieldWidget::errorText() const
{
    return m_error->text();
}

void InputFieldWidget::showError(const QString &message)
{
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
    m_edit->setProperty("error", !message.isEmpty());
    // The app's style reads the property when it paints the frame.
    m_edit->update();
    // hint() reads the placeholder, which errors leave alone, so the description can return to it
    // once the message is empty.
    m_edit->setAccessibleDescription(message.isEmpty() ? hint() : message);
}
