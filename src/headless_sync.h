#pragma once

#include <QCoro/QCoroTask>

// `veltra --sync`: runs the start-up sync once without a window, for school
// IT staff preparing lab machines. Prints one line per stored table (the rows
// it gained or changed, and how many of the server's records it did not
// store) and, last, the text the sync dialog would show. Yields the process
// exit code.
class HeadlessSync final {
public:
    static QCoro::Task<int> run();
};
