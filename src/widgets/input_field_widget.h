#pragma once

#include <QIcon>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

// An outlined text field with a label above it, a hint inside it and an icon
// before the text. validate() runs its check and shows the message under the
// field until the next validate(). The field's accessible name is its label.
class InputFieldWidget final : public QWidget {
    Q_OBJECT

public:
    // Yields the error message for a text, or an empty string when it passes.
    using Check = std::function<QString(const QString &text)>;

    explicit InputFieldWidget(const QString &label, const QString &hint, const QIcon &icon = {},
                              QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);

    QString label() const;
    QString hint() const;
    QLineEdit *lineEdit() const { return m_edit; }

    // Shows dots instead of the typed characters, for passwords.
    void setTextHidden(bool hidden);
    bool isTextHidden() const;

    // The check starts as checkNotEmpty.
    void setCheck(Check check);
    static QString checkNotEmpty(const QString &text);

    // Runs the check on the text as typed; shows or clears the message.
    bool validate();
    QString errorText() const;

Q_SIGNALS:
    void textChanged(const QString &text);

private:
    void showError(const QString &message);

    QLabel *m_label;
    QLineEdit *m_edit;
    QLabel *m_error;
    Check m_check;
};
