/*
 * Turns a request for one student's classes into states: loading first, then either the list the
 * repository read or an error without a text.
 */
#include "blocs/class_list_student/class_list_student_bloc.h"

#include "data/repositories/class_list_student_repository.h"
#include "platform/state/overloaded.h"

ClassListStudentBloc::ClassListStudentBloc(QObject *owner)
    : Bloc(ClassListStudentInitialState{}, owner), m_classListStudentRepository(ClassListStudentRepository::instance())
{
}

QCoro::Task<> ClassListStudentBloc::handle(ClassListStudentEvent event)
{
    return std::visit(Overloaded{[this](FetchClassListStudentEvent &fetch) { return this->fetch(fetch); }}, event);
}

QCoro::Task<> ClassListStudentBloc::fetch(FetchClassListStudentEvent fetch)
{
    emit(ClassListStudentLoadingState{});
    // Stays without a value when the read throws, so a student with no classes still ends as
    // loaded, and only a failed read becomes the error state.
    std::optional<std::vector<ClassListStudentModel>> classListStudents;
    try {
        classListStudents = co_await m_classListStudentRepository.getStudentClassList(fetch.studentId);
    } catch (const std::exception &) {
        // The data layer has printed the cause; the screen shows no message.
    }
    if (classListStudents)
        emit(ClassListStudentLoadedState{std::move(*classListStudents)});
    else
        emit(ClassListStudentErrorState{});
}
