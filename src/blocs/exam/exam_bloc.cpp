#include "blocs/exam/exam_bloc.h"

#include "platform/console.h"
#include "platform/errors/app_exception.h"
#include "platform/errors/failure.h"
#include "platform/state/overloaded.h"

namespace {

// Exactly as typed, letter case and spaces included. An exam without a
// password opens for no input, not even an empty one.
bool passwordMatches(const std::string &typed, const std::optional<std::string> &password)
{
    return password && typed == *password;
}

} // namespace

ExamBloc::ExamBloc(QObject *owner) : Bloc(ExamInitialState{}, owner) {}

QCoro::Task<> ExamBloc::handle(ExamEvent event)
{
    return std::visit(Overloaded{
                          [this](FetchExamEvent &fetch) { return this->fetch(fetch); },
                          [this](ConfirmDeclarationEvent &confirm) {
                              confirmDeclaration(std::move(confirm));
                              return handled();
                          },
                          [this](ReopenExamEvent &reopen) {
                              this->reopen(std::move(reopen));
                              return handled();
                          },
                      },
                      event);
}

QCoro::Task<> ExamBloc::fetch(FetchExamEvent event)
{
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
    if (passwordMatches(event.password, event.exam.reopenPassword)) {
        printToConsole("access granted");
        emit(ExamAccessGrantedState{std::move(event.exam)});
        return;
    }
    printToConsole("access denied");
    emit(ExamAccessDeniedState{AppException("Invalid Exam Reopen Password").textForm()});
}
