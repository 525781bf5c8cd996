/*
 * Words the lines that tell what becomes of the answers, and shows or hides one of them in a
 * label.
 */
#include "widgets/reassurance_line.h"

#include <QLabel>
#include <QString>

QString answersKeptLineOf(SubmissionOutcome notTaken)
{
    // Left without a full stop, because each branch below ends the sentence in its own way.
    const QString kept = QStringLiteral("Your answers are kept on this computer and will be sent to the school "
                                        "by themselves");
    if (notTaken == SubmissionOutcome::refused)
        return QStringLiteral("The school's server refused them this time. ") + kept + u'.';
    return kept + QStringLiteral(" once it can be reached.");
}

QString leavingHandsInLine()
{
    return QStringLiteral("Leaving hands in the answers you have typed so far; they will be sent to the school "
                          "by themselves.");
}

void showAnswersKeptLine(QLabel *label, std::optional<SubmissionOutcome> notTaken)
{
    // The optional is tested before it is read; an empty one and taken both hide the label and
    // clear its text.
    const bool kept = notTaken && *notTaken != SubmissionOutcome::taken;
    const QString text = kept ? answersKeptLineOf(*notTaken) : QString();
    label->setText(text);
    label->setAccessibleName(text);
    label->setVisible(kept);
}
