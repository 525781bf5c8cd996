#pragma once

#include <QCoro/QCoroTask>

// `veltra --check`: tells school IT staff in one screen whether this machine
// is ready for an exam. Prints one line per thing that a morning needs, "ok"
// with what was found, or "FAILED" with what to do, then a summary line, and
// yields the exit code: 0 only when every line is ok. It changes nothing: the
// database is opened read-only (a missing one is not made), the secure store
// is only read, and the server gets one small read.
class SelfCheck final {
public:
    static QCoro::Task<int> run();

    // The hidden option with which the check starts a copy of itself to open
    // the display: a display that cannot be opened ends a Qt process outright.
    static constexpr const char *DisplayOption = "check-display";
    // What that copy does: opens the display, prints what it found, yields 0.
    static int reportDisplay(int &argc, char *argv[]);
};
