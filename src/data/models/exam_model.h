#pragma once

#include "data/models/answer_receipt.h"
#include "data/models/attached_record.h"
#include "data/models/audit_columns.h"
#include "data/models/class_list_model.h"
#include "data/models/exam_item_model.h"
#include "data/models/record.h"

#include <vector>

// One exam (table exams).
struct ExamModel final : Record<ExamModel>, AuditColumns {
    std::int64_t id = 0;
    std::optional<std::int64_t> classlistId;
    std::optional<std::int64_t> schoolYearId;
    std::optional<std::string> term; // the exam's title
    std::optional<std::string> startDateTime;
    std::optional<std::string> endDateTime;
    std::optional<std::int64_t> timeLimit; // minutes, as shown to the student
    std::optional<std::int64_t> score;
    std::optional<std::int64_t> timeLimitExtension; // minutes granted by the extension password
    std::optional<std::string> extensionPassword;
    std::optional<std::string> examPassword;
    std::optional<std::string> reopenPassword;
    std::optional<std::int64_t> examStatusId;         // ExamStatusTaken once taken here
    std::optional<std::int64_t> transmissionStatusId; // a TransmissionStatus value
    std::optional<std::int64_t> minutesUsed;

    // Attached by withExamItemsAndResponses and withClassList (database layer).
    std::optional<std::vector<ExamItemModel>> examItems;
    AttachedRecord<ClassListModel> classList;
    // Attached with the list of a class: what the school took of this user's answers.
    std::optional<AnswerReceipt> receipt;

    static const RecordDescription<ExamModel> &recordDescription();
};
