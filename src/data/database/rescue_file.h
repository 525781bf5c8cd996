#pragma once

#include "data/models/responses_log_model.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <vector>

// Answers that the log would not take (a full disk, a read-only file, a lock
// held elsewhere), kept in a small file of their own until it takes them
// again. The file goes to the first of these places that takes it: the data
// directory, the app's config directory, the home directory, the temporary
// directory; a later place often lies on another disk than a full one. Its
// name carries a digest of the data directory, so two data directories never
// mix their answers. It is JSON: a list of answer records as the school's
// server receives them, user_id included.
class RescueFile final {
public:
    // Every place the file may lie for the current data directory, first choice first.
    static QStringList places();

    // Keeps answers, together with those already rescued and not among them
    // (by user, exam and question). False, after printing why, when no place
    // took them.
    static bool write(const std::vector<ResponsesLogModel> &answers);

    // Writes every rescued answer into the log and removes the files that
    // went in; a file whose answers the log still refuses stays for the next
    // try. Gives how many answers went in.
    static QCoro::Task<int> mergeIntoLog();

    // The answers rescued so far, oldest place first, later ones over earlier.
    static std::vector<ResponsesLogModel> read();
};
