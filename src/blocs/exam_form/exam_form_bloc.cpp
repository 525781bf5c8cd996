#include "blocs/exam_form/exam_form_bloc.h"

#include "data/repositories/answer_delivery.h"
#include "data/repositories/answers_not_taken.h"
#include "platform/errors/state_error.h"
#include "platform/pending_writes.h"
#include "platform/state/overloaded.h"

#include <type_traits>

namespace {

// The exam of a list of answers: that of its first record.
std::int64_t examIdOf(const std::vector<ResponsesLogModel> &responses)
{
    if (responses.empty())
        throw StateError::noElement();
    return responses.front().examId.value_or(0);
}

// The student whose answers they are: the screen gives every record its user.
std::int64_t userIdOf(const std::vector<ResponsesLogModel> &responses)
{
    if (responses.empty())
        throw StateError::noElement();
    return responses.front().userId.value_or(0);
}

} // namespace

ExamFormBloc::ExamFormBloc(QObject *owner) : Bloc(ExamFormInitialState{}, owner) {}

QCoro::Task<> ExamFormBloc::handle(ExamFormEvent event)
{
    return std::visit(Overloaded{
                          [this](SaveResponseEvent &save) { return this->save(std::move(save)); },
                          [this](SubmitResponseEvent &submit) { return this->submit(std::move(submit)); },
                      },
                      event);
}

QCoro::Task<> ExamFormBloc::save(SaveResponseEvent event)
{
    // The window may close while this runs: the process waits for it.
    const PendingWrites::Token writing;
    const int submissionsAtStart = m_submissionsStarted;
    emit(ExamSavingResponsesState{});
    try {
        const std::int64_t examId = examIdOf(event.responses);
        // The answers and the exam's taken mark go in one transaction: the
        // save on "Next" waits for the disk once.
        const bool saved = co_await m_examItemRepository.saveResponses(event.responses, event.userId, examId);
        if (saved) {
            emitSaveOutcome(ExamSavingResponsesSuccessState{}, submissionsAtStart);
            co_return;
        }
        // The log write failed; the exam counts as taken all the same.
        co_await m_examRepository.updateExamStatus(examId, event.userId);
    } catch (const std::exception &) {
    }
    if (m_submissionsStarted != submissionsAtStart) {
        // The screen shows the submission, not this failure, so it cannot
        // keep the answers aside for the store: they are kept here instead.
        m_examItemRepository.keepResponsesAside(event.responses);
        co_return;
    }
    emit(ExamSavingResponsesFailedState{});
}

void ExamFormBloc::emitSaveOutcome(ExamFormState state, int submissionsAtStart)
{
    if (m_submissionsStarted == submissionsAtStart)
        emit(std::move(state));
}

QCoro::Task<> ExamFormBloc::submit(SubmitResponseEvent event)
{
    ++m_submissionsStarted;
    emit(ExamSubmittingResponsesState{});
    try {
        const std::int64_t examId = examIdOf(event.responses);
        const std::int64_t userId = userIdOf(event.responses);
        // The school has the answers even when this computer could not record
        // them: the student is told so, and the courier records them later.
        DeliveredAnswers delivered =
            co_await deliverAnswers(m_examRepository, m_examItemRepository, examId, userId, std::move(event.responses),
                                    /*markTaken=*/true,
                                    "Failed To Submit you answers. Please Check your internet Connection");
        emit(ExamSubmittingResponsesSuccessState{std::move(delivered.receipt)});
    } catch (const AnswersNotTaken &error) {
        emit(ExamSubmittingResponsesFailedState{error.textForm(), error.outcome()});
    } catch (const std::exception &error) {
        emit(ExamSubmittingResponsesFailedState{textFormOf(error), std::nullopt});
    }
}
