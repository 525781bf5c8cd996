/*
 * Qt asks installed factories for an accessible interface by class name; install() registers one
 * that wraps a ModalDialog in a widget interface with the dialog role, to whose usual state
 * state() adds the modal flag.
 */
#include "platform/ui/modal_dialog_accessible.h"

#include "platform/ui/modal_dialog.h"

namespace {

QAccessibleInterface *modalDialogFactory(const QString &className, QObject *object)
{
    // Qt also tries an object's base class names, so other names get null and leave the lookup to
    // go on.
    if (className != QLatin1StringView(ModalDialog::staticMetaObject.className()))
        return nullptr;
    auto *dialog = qobject_cast<ModalDialog *>(object);
    return dialog ? new ModalDialogAccessible(dialog) : nullptr;
}

} // namespace

ModalDialogAccessible::ModalDialogAccessible(ModalDialog *dialog) : QAccessibleWidget(dialog, QAccessible::Dialog) {}

QAccessible::State ModalDialogAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.modal = true;
    return state;
}

void ModalDialogAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(&modalDialogFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
