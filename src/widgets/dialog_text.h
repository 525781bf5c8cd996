#pragma once

#include <QString>

class AlertDialogWidget;
class QLabel;
class QWidget;

// A wrapped plain text at pixelSize, bold or not, as the exam dialogs show them.
QLabel *createDialogText(const QString &text, int pixelSize, bool bold, QWidget *parent = nullptr);

// The frame of the exam warnings: a red warning icon of 28 before the title
// in red, bold, size 20; the body and the actions at the right follow.
AlertDialogWidget *createWarningAlert(const QString &title, QWidget *parent = nullptr);
