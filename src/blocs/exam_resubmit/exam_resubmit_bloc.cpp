#include "blocs/exam_resubmit/exam_resubmit_bloc.h"

#include "data/repositories/answer_delivery.h"
#include "data/repositories/answers_not_taken.h"
#include "platform/errors/failure.h"
#include "platform/pending_writes.h"
#include "platform/state/overloaded.h"

ExamResubmitBloc::ExamResubmitBloc(QObject *owner) : Bloc(ExamResubmitInitialState{}, owner) {}

QCoro::Task<> ExamResubmitBloc::handle(ExamResubmitEvent event)
{
    return std::visit(Overloaded{[this](ExamResubmit &resubmit) { return this->resubmit(resubmit); }}, event);
}

QCoro::Task<> ExamResubmitBloc::resubmit(ExamResubmit resubmit)
{
    // "Close" after a success closes the window: the status write that
    // follows the server's answer must land before the process ends.
    const PendingWrites::Token writing;
    emit(ExamResubmittingState{});
    try {
        ExamModel exam = co_await m_examRepository.getExamWithResponses(resubmit.examId, resubmit.userId);
        // One answer per item, in the item order read; an item never answered
        // carries a fresh record without text.
        std::vector<ResponsesLogModel> responses;
        for (ExamItemModel &item : exam.examItems.value_or(std::vector<ExamItemModel>{})) {
            if (item.responseLog)
                responses.push_back(std::move(*item.responseLog));
        }
        DeliveredAnswers delivered =
            co_await deliverAnswers(m_examRepository, m_examItemRepository, resubmit.examId, resubmit.userId,
                                    std::move(responses),
                                    /*markTaken=*/false,
                                    "Failed To Resubmit you answers. Please Check your internet Connection");
        emit(ExamResubmittingSuccessState{std::move(delivered.receipt)});
    } catch (const AnswersNotTaken &error) {
        emit(ExamResubmittingFailedState{error.textForm(), error.outcome()});
    } catch (const std::exception &error) {
        emit(ExamResubmittingFailedState{textFormOf(error), std::nullopt});
    }
}
