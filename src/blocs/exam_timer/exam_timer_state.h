#pragma once

#include <variant>

// Not started yet, or stopped.
struct ExamTimerInitial {};
// The time left after the latest start or tick.
struct TimeRemainingState {
    int minutes = 0;
    int seconds = 0;
};
// The countdown has just reached 15:00.
struct FifteenMinutesRemaining {};
// The countdown has just reached 0:00.
struct TimeRanOutState {};
struct ExtensionSuccessState {};
// The extension was refused; no reason is carried.
struct ExamTimerExtendErrorState {};

// The countdown's states.
using ExamTimerState = std::variant<ExamTimerInitial, TimeRemainingState, FifteenMinutesRemaining, TimeRanOutState,
                                    ExtensionSuccessState, ExamTimerExtendErrorState>;
