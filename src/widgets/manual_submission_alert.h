#pragma once

#include <QString>

class AlertDialogWidget;
class QWidget;

// The frame shared by the dialogs that leave submitting as the only way on:
// the warning title, "Manual Submission Required", then lead followed by
// "Close and Submit" in quotes and what happens after submission, and the
// one action "Close and Submit".
AlertDialogWidget *createManualSubmissionAlert(const QString &title, const QString &lead, QWidget *parent);
