#pragma once

#include "blocs/exam_resubmit/exam_resubmit_event.h"
#include "blocs/exam_resubmit/exam_resubmit_state.h"
#include "data/repositories/exam_item_repository.h"
#include "data/repositories/exam_repository.h"
#include "platform/state/bloc.h"

// Sends the answers of a taken exam that did not reach the school's server
// again, from the local log, and records whether they got there.
class ExamResubmitBloc final : public Bloc<ExamResubmitEvent, ExamResubmitState> {
public:
    explicit ExamResubmitBloc(QObject *owner = nullptr);

protected:
    QCoro::Task<> handle(ExamResubmitEvent event) override;

private:
    QCoro::Task<> resubmit(ExamResubmit resubmit);

    ExamRepository m_examRepository;
    ExamItemRepository m_examItemRepository;
};
