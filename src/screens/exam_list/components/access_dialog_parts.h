#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// The pieces that the declaration and reopen dialogs share.
namespace AccessDialogParts {

// The application logo at 80 by 80.
QLabel *createLogo(QWidget *parent);
// A light-blue warning icon before the title, bold, size 18.
QWidget *createTitleRow(const QString &title, QWidget *parent);
// A wrapped, centred text at size 16.
QLabel *createCentredText(const QString &text, QWidget *parent);
// The raised button that asks for access.
QPushButton *createRaisedButton(const QString &text, QWidget *parent);

} // namespace AccessDialogParts
