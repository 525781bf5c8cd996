#pragma once

#include "platform/ui/dialog_keys.h"
#include "platform/ui/modal_dialog_options.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class QPushButton;
class QVBoxLayout;

// The frame of the dialogs that ask for a password before going on (the
// declaration, reopen and time extension dialogs): in a column, the
// application logo at 80 by 80, a light-blue warning icon before the bold
// title, the centred texts, then the fields and, at the right, the actions.
// Each dialog names which of its actions Return and Escape press.
class PromptDialogFrame : public QWidget, public DialogKeys {
    Q_OBJECT

public:
    // How these dialogs open: rounded corners, 40 % of the window's width.
    static ModalDialogOptions openingOptions(const QString &title);

protected:
    PromptDialogFrame(const QString &title, const QStringList &texts, QWidget *parent);

    // Fields go under the texts, in the order added; the actions come last.
    void addField(QWidget *field);
    void addActions(QPushButton *back, QPushButton *forward);

    // The statement the student attests to, as the declaration and the time
    // extension dialogs show it.
    static QStringList declarationStatement();

private:
    QVBoxLayout *m_column;
};
