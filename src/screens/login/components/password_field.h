#pragma once

#include <QWidget>

class InputFieldWidget;
class QAction;

// The password field: hidden as dots until the eye button at its end shows
// it; the button flips between the two and never touches the text. Refuses an
// empty text and one shorter than four characters.
class PasswordField final : public QWidget {
    Q_OBJECT

public:
    static constexpr int MinimumLength = 4;

    explicit PasswordField(QWidget *parent = nullptr);

    InputFieldWidget *field() const { return m_field; }
    QAction *visibilityToggle() const { return m_toggle; }
    bool isPasswordVisible() const { return _isPasswordVisible; }

    static QString checkPassword(const QString &text);

private:
    void showVisibility();

    InputFieldWidget *m_field;
    QAction *m_toggle;
    bool _isPasswordVisible = false;
};
