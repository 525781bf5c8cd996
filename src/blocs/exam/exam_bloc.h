#pragma once

#include "blocs/exam/exam_event.h"
#include "blocs/exam/exam_state.h"
#include "data/repositories/exam_repository.h"
#include "platform/state/bloc.h"

// The exams of one class, and the passwords that open one of them. Which
// exams may be started or reopened is the card's business; this checks
// only the password. When the process's courier delivers answers of a
// listed exam in the background, the list is emitted again with that
// exam's new status and receipt, so that its card is made anew from them.
class ExamBloc final : public Bloc<ExamEvent, ExamState> {
public:
    explicit ExamBloc(QObject *owner = nullptr);

protected:
    QCoro::Task<> handle(ExamEvent event) override;

private:
    QCoro::Task<> fetch(FetchExamEvent event);
    void confirmDeclaration(ConfirmDeclarationEvent event);
    void reopen(ReopenExamEvent event);
    QCoro::Task<> answersDelivered(ExamAnswersDeliveredEvent event);

    ExamRepository m_examRepository;
    std::int64_t m_userId = 0; // whose list was read last
};
