#include "widgets/exam_time_reminder_snackbar.h"

#include "platform/ui/snack_bar.h"
#include "platform/ui/spoken_notice.h"

#include <chrono>

void showExamTimeReminderSnackbar(QWidget *context)
{
    using namespace std::chrono_literals;
    const auto text = QStringLiteral("15 minutes remaining");
    SnackBar::show(context, text, QStringLiteral("Close"), 5s);
    // The bar is an alert in the accessibility tree, but Orca reads out only
    // what appears as a notification: said as such too.
    SpokenNotice::say(context, text);
}
