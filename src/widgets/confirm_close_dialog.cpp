/*
 * Builds the exit question as an alert with two buttons and opens it in a modal dialog. "Cancel"
 * travels out as a signal that the opener ties to the dialog's close, while "Exit" is handled
 * inside, by the callback and then the window manager.
 */
#include "widgets/confirm_close_dialog.h"

#include "platform/ui/modal_dialog.h"
#include "platform/window/window_manager.h"
#include "widgets/alert_dialog_widget.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

const auto Title = QStringLiteral("Confirm Exit");

} // namespace

ConfirmCloseDialog::ConfirmCloseDialog(std::function<void()> onConfirm, const QString &note, QWidget *parent)
    : QWidget(parent), m_onConfirm(std::move(onConfirm))
{
    setObjectName(QStringLiteral("confirmCloseDialog"));
    setAccessibleName(Title);

    auto *alert = new AlertDialogWidget(Title, this);
    alert->setMessage(QStringLiteral("Are you sure you want to exit?"), note);
    m_cancel = alert->addAction(QStringLiteral("Cancel"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_exit = alert->addAction(QStringLiteral("Exit"));
    m_exit->setObjectName(QStringLiteral("exitButton"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(alert);

    // Only a signal: the content does not close the dialog around it, so code that opens it
    // without showCloseDialog() must connect cancelled() itself.
    connect(m_cancel, &QPushButton::clicked, this, &ConfirmCloseDialog::cancelled);
    connect(m_exit, &QPushButton::clicked, this, &ConfirmCloseDialog::confirm);
}

void ConfirmCloseDialog::confirm()
{
    // The callback only starts its work; the close request goes out at once,
    // with the dialog still open.
    if (m_onConfirm)
        m_onConfirm();
    // Reached with or without a callback, so an empty onConfirm still leads to the close request.
    WindowManager::instance().close();
}

ModalDialog *showCloseDialog(QWidget *context, std::function<void()> onConfirm, const QString &note)
{
    auto *content = new ConfirmCloseDialog(std::move(onConfirm), note);
    ModalDialog *dialog = ModalDialog::open(context, content, ModalDialogOptions{.title = Title});
    // With no dialog there is nothing to close, and the caller gets the null back.
    if (dialog)
        QObject::connect(content, &ConfirmCloseDialog::cancelled, dialog, &QWidget::close);
    return dialog;
}
