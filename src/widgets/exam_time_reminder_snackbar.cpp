/*
 * Shows the exam's time reminder as a snack bar with fixed wording and duration.
 */
#include "widgets/exam_time_reminder_snackbar.h"

#include "platform/ui/snack_bar.h"

#include <chrono>

void showExamTimeReminderSnackbar(QWidget *context)
{
    using namespace std::chrono_literals;
    SnackBar::show(context, QStringLiteral("15 minutes remaining"), QStringLiteral("Close"), 5s);
}
