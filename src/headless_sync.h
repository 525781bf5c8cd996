#pragma once

#include <QCoro/QCoroTask>

// `veltra --sync`: runs the start-up sync once without a window, for school
// IT staff preparing lab machines. Prints one line per stored table (the rows
// it gained or changed, those already up to date, and how many of the
// server's records it did not store) and, last, the text the sync dialog would show (which the console
// line of the sync already shows when both go to one terminal). Yields the process
// exit code.
// After the sync, answers waiting on this computer are sent, one line each.
class HeadlessSync final {
public:
    static QCoro::Task<int> run();

    // `veltra --send-pending`: sends the answers of every exam taken here that
    // the school has not confirmed, prints one line per exam (id, class,
    // outcome, receipt) and a total. Yields 0 exactly when none is left waiting.
    static QCoro::Task<int> sendPending();
};
