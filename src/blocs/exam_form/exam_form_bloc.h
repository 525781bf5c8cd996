#pragma once

#include "blocs/exam_form/exam_form_event.h"
#include "blocs/exam_form/exam_form_state.h"
#include "data/repositories/exam_item_repository.h"
#include "data/repositories/exam_repository.h"
#include "platform/state/bloc.h"

#include <vector>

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

    ExamItemRepository m_examItemRepository;
    ExamRepository m_examRepository;
    // A submission asked for while a save runs goes once the saves have
    // ended, so that it follows them as asked: "Saving", its outcome, then
    // "Submitting".
    int m_savesRunning = 0;
    std::vector<SubmitResponseEvent> m_waitingSubmissions;
};
