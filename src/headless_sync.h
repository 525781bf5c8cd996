#pragma once

#include <QCoro/QCoroTask>

// `veltra --sync`: runs the start-up sync once without a window, for school
// IT staff preparing lab machines. Prints one line per stored table and, last,
// the text the sync dialog would show. Yields the process exit code.
class HeadlessSync final {
public:
    static QCoro::Task<int> run();
};
