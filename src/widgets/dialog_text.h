#pragma once

#include <QString>

class AlertDialogWidget;
class QLabel;
class QWidget;

// Makes a wrapped label keep its text to one line as long as that fits the
// widest a dialog's text may be, rather than wrap early into a narrow
// column; a longer text wraps at words at that width. Call again after the
// label's text or font changes.
void keepToOneLineWhereItFits(QLabel *label);

// A wrapped plain text at pixelSize, bold or not, as the exam dialogs show them.
QLabel *createDialogText(const QString &text, int pixelSize, bool bold, QWidget *parent = nullptr);

// The frame of the exam warnings: a red warning icon of 28 before the title
// in red, bold, size 20; the body and the actions at the right follow.
AlertDialogWidget *createWarningAlert(const QString &title, QWidget *parent = nullptr);
