#pragma once

#include <QWidget>

#include <cstdint>

// The exams of one class for the signed-in student, one card each, with the
// actions their dates and statuses allow. Makes its own exam container.
class ExamListScreen final : public QWidget {
    Q_OBJECT

public:
    ExamListScreen(std::int64_t classListId, std::int64_t userId, QWidget *parent = nullptr);

    std::int64_t classListId() const { return m_classListId; }
    std::int64_t userId() const { return m_userId; }

private:
    std::int64_t m_classListId;
    std::int64_t m_userId;
};
