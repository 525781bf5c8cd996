#pragma once

#include "data/models/answer_receipt.h"
#include "data/models/exam_attempt.h"
#include "data/models/responses_log_model.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What the database would not take (a full disk, a read-only file, a lock
// held elsewhere), kept in a small file of its own until it takes it again:
// the answers, and what happened to each student's exam meanwhile (taken,
// waiting, or delivered with the school's receipt), so that after the merge
// the exam stands where it would had the disk never failed. The file goes to
// the first of these places that takes it: the data directory, the app's
// config directory, the home directory, the temporary directory; a later
// place often lies on another disk than a full one. Its name carries a digest
// of the data directory, so two data directories never mix. It is JSON, for
// staff to read by hand: {"answers": the answer records as the school's
// server receives them, user_id included; "attempts": per exam and user, the
// state columns known and the receipt}. A file of older versions, a plain
// list of answer records, is read as answers.
class RescueFile final {
public:
    // One student's exam as it stood when its write failed: the fields set
    // are the ones to write; receipt, when set, is what the school took.
    struct Attempt {
        ExamAttempt state;
        std::optional<AnswerReceipt> receipt;
    };

    // Every place the file may lie for the current data directory, first choice first.
    static QStringList places();

    // Keeps answers, together with those already rescued and not among them
    // (by user, exam and question). False, after printing why, when no place
    // took them.
    static bool write(const std::vector<ResponsesLogModel> &answers);

    // Keeps the state columns set in changes over those kept before for the
    // same exam and user. False, after printing why, when no place took it.
    static bool keepAttempt(const ExamAttempt &changes);
    // Keeps that the school took these answers: the attempt is taken and
    // submitted, with this receipt.
    static bool keepReceipt(const AnswerReceipt &receipt);

    // Writes everything rescued into the database (the answers, then the
    // attempts and receipts in one transaction) and removes the files; when
    // the database still refuses, the files stay for the next try. Gives how
    // many answers went in.
    static QCoro::Task<int> mergeIntoLog();

    // What is rescued so far, oldest place first, later ones over earlier.
    static std::vector<ResponsesLogModel> read();
    static std::vector<Attempt> readAttempts();
};
