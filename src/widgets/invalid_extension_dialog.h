#pragma once

#include <functional>

class ModalDialog;
class QWidget;

// "Invalid Extension": "Close and Submit" runs onSubmit; there is no other way out.
ModalDialog *showInvalidExtension(QWidget *context, std::function<void()> onSubmit);
