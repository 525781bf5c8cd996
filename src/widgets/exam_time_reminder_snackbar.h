#pragma once

class QWidget;

// "15 minutes remaining" at the bottom of the exam screen, with "Close"; it
// hides by itself after 5 seconds.
void showExamTimeReminderSnackbar(QWidget *context);
