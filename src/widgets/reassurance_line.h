#pragma once

#include "enums/submission_outcome.h"

#include <optional>

class QLabel;
class QString;

// The line under a failed submission whose answers wait on this computer:
// that they are kept and go to the school by themselves, and, when the
// server answered, that it refused them. notTaken is refused or unreached.
QString answersKeptLineOf(SubmissionOutcome notTaken);

// The line under the exit confirmation of an exam being taken: leaving hands
// the answers in, as the next start sends what this computer holds.
QString leavingHandsInLine();

// Shows the kept answers' line in the label, or hides the label when the
// failure kept nothing (notTaken empty).
void showAnswersKeptLine(QLabel *label, std::optional<SubmissionOutcome> notTaken);
