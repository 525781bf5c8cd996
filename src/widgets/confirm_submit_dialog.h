#pragma once

#include <functional>

class ModalDialog;
class QWidget;

// "Are you going to submit your response?": "Cancel" closes it, "Submit" runs
// onConfirm and leaves it open beneath what comes next.
ModalDialog *showSubmitDialog(QWidget *context, std::function<void()> onConfirm);
