/*
 * Loads a student's exams of one class, checks the password that opens or reopens an exam, and
 * updates the loaded list when the courier has delivered answers. The courier's signal is turned
 * into an event, so it passes through handle like the screens' requests. The user named by the
 * latest fetch decides which deliveries concern the list.
 */
#include "blocs/exam/exam_bloc.h"

#include "blocs/delivery/answer_courier.h"
#include "enums/transmission_status_enum.h"
#include "platform/console.h"
#include "platform/errors/app_exception.h"
#include "platform/errors/failure.h"
#include "platform/state/overloaded.h"

#include <algorithm>

namespace {

// Exactly as typed, letter case and spaces included. An exam without a
// password opens for no input, not even an empty one.
bool passwordMatches(const std::string &typed, const std::optional<std::string> &password)
{
    return password && typed == *password;
}

} // namespace

ExamBloc::ExamBloc(QObject *owner) : Bloc(ExamInitialState{}, owner)
{
    // A courier made after this container is never connected, so it has to exist first for the
    // list to follow deliveries.
    if (AnswerCourier *courier = AnswerCourier::current()) {
        connect(courier, &AnswerCourier::answersDelivered, this, [this](qint64 examId, qint64 userId) {
            add(ExamAnswersDeliveredEvent{examId, userId});
        });
    }
}

QCoro::Task<> ExamBloc::handle(ExamEvent event)
{
    return std::visit(Overloaded{
                          [this](FetchExamEvent &fetch) { return this->fetch(fetch); },
                          [this](ConfirmDeclarationEvent &confirm) {
                              confirmDeclaration(std::move(confirm));
                              return handled();
                          },
                          [this](ExamAnswersDeliveredEvent &delivered) { return answersDelivered(delivered); },
                          [this](ReopenExamEvent &reopen) {
                              this->reopen(std::move(reopen));
                              return handled();
                          },
                      },
                      event);
}

QCoro::Task<> ExamBloc::fetch(FetchExamEvent event)
{
    // Set before the await, so a delivery handled during the load is already compared with the new
    // user.
    m_userId = event.userId;
    emit(ExamLoadingState{});
    try {
        // Awaited on its own line: GCC 12 frees a temporary awaited inside a
        // braced initialiser too early.
        std::vector<ExamModel> exams = co_await m_examRepository.getExams(event.classListId, event.userId);
        emit(ExamLoadedState{std::move(exams)});
    } catch (const std::exception &error) {
        emit(ExamErrorState{textFormOf(error)});
    }
}

void ExamBloc::confirmDeclaration(ConfirmDeclarationEvent event)
{
    if (passwordMatches(event.password, event.exam.examPassword)) {
        emit(ExamAccessGrantedState{std::move(event.exam)});
        return;
    }
    emit(ExamAccessDeniedState{AppException("Invalid Exam Password").textForm()});
}

void ExamBloc::reopen(ReopenExamEvent event)
{
    // Checked against the reopen password, not the exam password; an exam without one cannot be
    // reopened.
    if (passwordMatches(event.password, event.exam.reopenPassword)) {
        printToConsole("access granted");
        emit(ExamAccessGrantedState{std::move(event.exam)});
        return;
    }
    printToConsole("access denied");
    emit(ExamAccessDeniedState{AppException("Invalid Exam Reopen Password").textForm()});
}

QCoro::Task<> ExamBloc::answersDelivered(ExamAnswersDeliveredEvent event)
{
    const auto listed = [&event](const ExamModel &exam) { return exam.id == event.examId; };
    const auto *loaded = std::get_if<ExamLoadedState>(&state());
    // Another user's delivery, a state without a list or an exam not on it ends here, before the
    // receipt is read.
    if (event.userId != m_userId || !loaded || std::none_of(loaded->exams.begin(), loaded->exams.end(), listed))
        co_return;
    // The state can change during this await, which may leave the pointer taken above dangling; it
    // is fetched again before use.
    std::optional<AnswerReceipt> receipt = co_await m_examRepository.getReceipt(event.examId, event.userId);
    // Access may have been asked for meanwhile: the list is not shown again then.
    loaded = std::get_if<ExamLoadedState>(&state());
    if (!loaded)
        co_return;
    // Copied from the state as it stands after the await, so a list loaded meanwhile is updated
    // rather than overwritten by the older one.
    std::vector<ExamModel> exams = loaded->exams;
    for (ExamModel &exam : exams) {
        if (listed(exam)) {
            // Delivered is recorded as submitted before the courier says so.
            exam.transmissionStatusId = storedValue(TransmissionStatus::submitted);
            exam.receipt = receipt;
        }
    }
    emit(ExamLoadedState{std::move(exams)});
}
