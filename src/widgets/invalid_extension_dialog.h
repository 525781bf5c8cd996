#pragma once

#include <QWidget>

#include <functional>

class ModalDialog;
class QPushButton;

// "Invalid Extension": "Close and Submit" runs onSubmit and leaves the
// dialog open beneath what comes next; there is no other way out.
class InvalidExtensionDialog final : public QWidget {
    Q_OBJECT

public:
    explicit InvalidExtensionDialog(std::function<void()> onSubmit, QWidget *parent = nullptr);

    QPushButton *submitButton() const { return m_submit; }

private:
    std::function<void()> m_onSubmit;
    QPushButton *m_submit;
};

// Opens the invalid extension dialog over the window that holds context.
ModalDialog *showInvalidExtension(QWidget *context, std::function<void()> onSubmit);
