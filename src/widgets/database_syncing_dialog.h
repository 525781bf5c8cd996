#pragma once

#include "platform/ui/dialog_keys.h"

#include <QWidget>

class ApiBloc;
class ModalDialog;
class QLabel;
class QProgressBar;
class QPushButton;

// The content of the sync dialog: follows the sync container's state, and
// shows its current state at once when opened.
class DatabaseSyncingDialog final : public QWidget, public DialogKeys {
    Q_OBJECT

public:
    explicit DatabaseSyncingDialog(ApiBloc &bloc, QWidget *parent = nullptr);

    // "Close" only closes the dialog, once the sync has ended: Return and
    // Escape both press it then. While it syncs there is nothing to press.
    QAbstractButton *confirmButton() const override;
    QAbstractButton *dismissButton() const override;

private:
    void showState();

    ApiBloc &m_bloc;
    QProgressBar *m_spinner;
    QLabel *m_icon;
    QLabel *m_text;
    QPushButton *m_close;
};

// Opens the sync dialog over the context's window: modal, over a dimmed page,
// closed only by its "Close" button.
ModalDialog *databaseSyncingDialog(QWidget *context, ApiBloc &bloc);
