#pragma once

#include "platform/ui/dialog_keys.h"

#include <QPushButton>
#include <QWidget>

class CountdownWidget;
class ModalDialog;

// "Change Tab Warning!": a ten-second countdown that starts as the dialog
// opens and closes the app window unless the student presses "Go back",
// which closes the dialog and stops the countdown.
class BlurDialog final : public QWidget, public DialogKeys {
    Q_OBJECT

public:
    explicit BlurDialog(QWidget *parent = nullptr);

    CountdownWidget *countdown() const { return m_countdown; }
    QPushButton *goBackButton() const { return m_goBack; }
    // Escape goes back to the exam, as "Go back" does.
    QAbstractButton *dismissButton() const override { return m_goBack; }

private:
    CountdownWidget *m_countdown;
    QPushButton *m_goBack;
};

// Opens a focus-loss warning over the window that holds context, on top of
// any dialog already open; each keeps its own countdown.
ModalDialog *showBlurDialog(QWidget *context);
