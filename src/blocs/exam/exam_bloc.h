#pragma once

#include "blocs/exam/exam_event.h"
#include "blocs/exam/exam_state.h"
#include "data/repositories/exam_repository.h"
#include "platform/state/bloc.h"

// The exams of one class, and the passwords that open one of them. Which
// exams may be started or reopened is the card's business; this checks
// only the password.
class ExamBloc final : public Bloc<ExamEvent, ExamState> {
public:
    explicit ExamBloc(QObject *owner = nullptr);

protected:
    QCoro::Task<> handle(ExamEvent event) override;

private:
    QCoro::Task<> fetch(FetchExamEvent event);
    void confirmDeclaration(ConfirmDeclarationEvent event);
    void reopen(ReopenExamEvent event);

    ExamRepository m_examRepository;
};
