#pragma once

#include <functional>

class ModalDialog;
class QWidget;

// "Change Tab Warning!": a ten-second countdown closes the app window unless
// the student presses "Go back" first.
ModalDialog *showBlurDialog(QWidget *context);
