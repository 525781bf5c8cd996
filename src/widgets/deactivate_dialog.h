#pragma once

#include <functional>

class ModalDialog;
class QWidget;

// "Excessive Tab Changes Detected": "Close and Submit" runs onSubmit; there is
// no other way out.
ModalDialog *showDeactivateDialog(QWidget *context, std::function<void()> onSubmit);
