/*
 * Turns a container's current state into one line of text that a test can compare with an expected
 * string. There is one describe() overload per state variant, so callers such as statesOf() and
 * StateLog write the same call for any container and the argument's type picks the overload. Each
 * overload hands its variant to std::visit, which runs the case for the alternative held. Messages
 * pass through the two text() helpers, which accept both plain and optional strings. The functions
 * keep no state of their own. Tests compare these texts literally, so a changed word here changes
 * what they must expect.
 */
#pragma once

#include "blocs/api/api_state.h"
#include "blocs/auth/auth_state.h"
#include "blocs/class_list_student/class_list_student_state.h"
#include "blocs/exam/exam_state.h"
#include "blocs/exam_form/exam_form_state.h"
#include "blocs/exam_resubmit/exam_resubmit_state.h"
#include "blocs/exam_timer/exam_timer_state.h"
#include "blocs/window/window_state.h"
#include "platform/state/overloaded.h"

#include <QLatin1Char>
#include <QString>

#include <optional>
#include <string>
#include <variant>

// Every state of every container as a short text for comparisons and
// failure messages ("Saving", "SubmittingFailed: <message>", "15:00").
// Each describe() visits its variant with one case per alternative and no
// catch-all: a state added to a container does not compile here until it
// is named.
namespace DescribeState {

// Reads the bytes as UTF-8, so accented letters in a message survive the conversion.
inline QString text(const std::string &message)
{
    return QString::fromStdString(message);
}

// Keeps a missing value apart from an empty one: no value gives "<absent>", while an empty string
// gives an empty text.
inline QString text(const std::optional<std::string> &value)
{
    return value ? QString::fromStdString(*value) : QStringLiteral("<absent>");
}

} // namespace DescribeState

inline QString describe(const ApiState &state)
{
    // std::visit needs the same return type from every case, here QString, so a new case has to
    // return a QString too and not a bare literal.
    return std::visit(Overloaded{
                          [](const ApiInitialState &) { return QStringLiteral("Initial"); },
                          [](const SyncingApiToLocalState &) { return QStringLiteral("Syncing"); },
                          [](const SyncedApiToLocalState &) { return QStringLiteral("Synced"); },
                          [](const SyncApiToLocalFailedState &failed) {
                              // The message follows the prefix unchanged, so an expected text has
                              // to hold the full message: "no network" gives "Failed: no network".
                              return QStringLiteral("Failed: ") + DescribeState::text(failed.message);
                          },
                      },
                      state);
}

// The error case returns the message alone, without a prefix such as "Failed: ", so an expected
// text for it is just the message.
inline QString describe(const AuthState &state)
{
    return std::visit(Overloaded{
                          [](const AuthInitialState &) { return QStringLiteral("Initial"); },
                          [](const AuthLoggedInState &in) {
                              // A user without a student record shows as student -1, which also
                              // keeps the empty student from being dereferenced. User "ann" with
                              // student 3 gives "signed in as ann, student 3".
                              return QStringLiteral("signed in as %1, student %2")
                                  .arg(DescribeState::text(in.user.username))
                                  .arg(in.user.student ? in.user.student->id : -1);
                          },
                          [](const AuthErrorState &error) { return DescribeState::text(error.message); },
                      },
                      state);
}

// The error case gives a fixed word, so a test learns that loading failed but not why.
inline QString describe(const ClassListStudentState &state)
{
    return std::visit(Overloaded{
                          [](const ClassListStudentInitialState &) { return QStringLiteral("Initial"); },
                          [](const ClassListStudentLoadingState &) { return QStringLiteral("Loading"); },
                          [](const ClassListStudentLoadedState &loaded) {
                              // Only the number of entries is shown, so two lists of the same
                              // length read alike. An empty list gives "Loaded: 0 classes", and
                              // one entry gives "Loaded: 1 classes".
                              return QStringLiteral("Loaded: %1 classes").arg(loaded.classListStudents.size());
                          },
                          [](const ClassListStudentErrorState &) { return QStringLiteral("Error"); },
                      },
                      state);
}

// Error and AccessDenied both carry a message but have different prefixes, so a failure and a
// refusal stay distinct even with the same wording.
inline QString describe(const ExamState &state)
{
    return std::visit(Overloaded{
                          [](const ExamInitialState &) { return QStringLiteral("Initial"); },
                          [](const ExamLoadingState &) { return QStringLiteral("Loading"); },
                          [](const ExamLoadedState &loaded) {
                              return QStringLiteral("Loaded: %1 exams").arg(loaded.exams.size());
                          },
                          [](const ExamErrorState &error) {
                              return QStringLiteral("Error: ") + DescribeState::text(error.message);
                          },
                          [](const ExamAccessGrantedState &granted) {
                              // Only the id of the exam is shown: exam 7 gives "AccessGranted:
                              // exam 7", whatever its other fields hold.
                              return QStringLiteral("AccessGranted: exam %1").arg(granted.exam.id);
                          },
                          [](const ExamAccessDeniedState &denied) {
                              return QStringLiteral("AccessDenied: ") + DescribeState::text(denied.message);
                          },
                      },
                      state);
}

// Saving and submitting each have their own progress, success and failure texts, so a list of
// states shows which of the two ran. A failed submission includes its message, while a failed save
// gives only "SavingFailed".
inline QString describe(const ExamFormState &state)
{
    return std::visit(Overloaded{
                          [](const ExamFormInitialState &) { return QStringLiteral("Initial"); },
                          [](const ExamSavingResponsesState &) { return QStringLiteral("Saving"); },
                          [](const ExamSavingResponsesSuccessState &) { return QStringLiteral("SavingSuccess"); },
                          [](const ExamSavingResponsesFailedState &) { return QStringLiteral("SavingFailed"); },
                          [](const ExamSubmittingResponsesState &) { return QStringLiteral("Submitting"); },
                          [](const ExamSubmittingResponsesSuccessState &) {
                              return QStringLiteral("SubmittingSuccess");
                          },
                          [](const ExamSubmittingResponsesFailedState &failed) {
                              return QStringLiteral("SubmittingFailed: ") + DescribeState::text(failed.message);
                          },
                      },
                      state);
}

// Some texts here, such as "Initial" and "Failed: ", also occur for other containers. A text
// therefore identifies a state only together with the container it came from.
inline QString describe(const ExamResubmitState &state)
{
    return std::visit(Overloaded{
                          [](const ExamResubmitInitialState &) { return QStringLiteral("Initial"); },
                          [](const ExamResubmittingState &) { return QStringLiteral("Resubmitting"); },
                          [](const ExamResubmittingSuccessState &) { return QStringLiteral("Success"); },
                          [](const ExamResubmittingFailedState &failed) {
                              return QStringLiteral("Failed: ") + DescribeState::text(failed.message);
                          },
                      },
                      state);
}

// Only the remaining time shows numbers; the other cases are fixed words. FifteenMinutesRemaining
// gives "FifteenMinutes", which stays distinct from a remaining time of "15:00".
inline QString describe(const ExamTimerState &state)
{
    return std::visit(Overloaded{
                          [](const ExamTimerInitial &) { return QStringLiteral("Initial"); },
                          [](const TimeRemainingState &remaining) {
                              // Seconds are padded with zeros to two digits in base 10, while
                              // minutes are left as they are: 5 minutes and 7 seconds give "5:07",
                              // not "05:07".
                              return QStringLiteral("%1:%2")
                                  .arg(remaining.minutes)
                                  .arg(remaining.seconds, 2, 10, QLatin1Char('0'));
                          },
                          [](const FifteenMinutesRemaining &) { return QStringLiteral("FifteenMinutes"); },
                          [](const TimeRanOutState &) { return QStringLiteral("TimeRanOut"); },
                          [](const ExtensionSuccessState &) { return QStringLiteral("ExtensionSuccess"); },
                          [](const ExamTimerExtendErrorState &) { return QStringLiteral("ExtendError"); },
                      },
                      state);
}

// The text depends only on which alternative is held, so two WindowBlurState values in a row both
// read "Blur". A test can count them but not tell them apart.
inline QString describe(const WindowState &state)
{
    return std::visit(Overloaded{
                          [](const WindowInitialState &) { return QStringLiteral("Initial"); },
                          [](const WindowBlurState &) { return QStringLiteral("Blur"); },
                          [](const WindowBlurNoMoreAttempts &) { return QStringLiteral("NoMoreAttempts"); },
                      },
                      state);
}
