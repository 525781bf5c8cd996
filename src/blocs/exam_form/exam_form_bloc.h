#pragma once

#include "blocs/exam_form/exam_form_event.h"
#include "blocs/exam_form/exam_form_state.h"
#include "data/repositories/exam_item_repository.h"
#include "data/repositories/exam_repository.h"
#include "platform/state/bloc.h"

// The answers of one visit of the exam screen: saves them to the local log
// and submits them to the school's server.
class ExamFormBloc final : public Bloc<ExamFormEvent, ExamFormState> {
public:
    explicit ExamFormBloc(QObject *owner = nullptr);

protected:
    QCoro::Task<> handle(ExamFormEvent event) override;

private:
    QCoro::Task<> save(SaveResponseEvent event);
    QCoro::Task<> submit(SubmitResponseEvent event);

    // Outcome of a save, unless a submission has begun since: the screen
    // then shows the submission, whose statements follow the save's.
    void emitSaveOutcome(ExamFormState state, int submissionsAtStart);

    ExamItemRepository m_examItemRepository;
    ExamRepository m_examRepository;
    int m_submissionsStarted = 0;
};
