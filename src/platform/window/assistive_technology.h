#pragma once

#include <QString>
#include <QStringView>

// Programs that take the focus on a student's behalf: a screen reader's own
// windows (Orca's preferences, its find window), a magnifier, an on-screen
// keyboard. Using them is no switch to another application.
//
// They are told by the process that owns the window, by the name the kernel
// keeps for it (/proc/<pid>/comm), not by anything the window says of itself
// (WM_CLASS, _NET_WM_PID): any program can give its window Orca's class.
class AssistiveTechnology final {
public:
    // Whether a process of that name is a screen reader, magnifier or on-screen keyboard.
    static bool isAssistiveProgram(QStringView processName);
    // The name of the running process with that id; empty when there is none.
    static QString processName(qint64 pid);
};
