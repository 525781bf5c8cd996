#pragma once

#include <cstdint>

// Held while a screen where a student takes the exam is open: the
// background delivery leaves that exam to the screen's own submission.
class ExamOnScreen final {
public:
    explicit ExamOnScreen(std::int64_t examId);
    ~ExamOnScreen();
    ExamOnScreen(const ExamOnScreen &) = delete;
    ExamOnScreen &operator=(const ExamOnScreen &) = delete;

    static bool isOpen(std::int64_t examId);

private:
    std::int64_t m_examId;
};
