#pragma once

#include "blocs/class_list_student/class_list_student_event.h"
#include "blocs/class_list_student/class_list_student_state.h"
#include "platform/state/bloc.h"

class ClassListStudentRepository;

// The signed-in student's classes. Lives as long as the app, so the last list
// is still there when the student comes back from a class's exams.
class ClassListStudentBloc final : public Bloc<ClassListStudentEvent, ClassListStudentState> {
public:
    explicit ClassListStudentBloc(QObject *owner = nullptr);

protected:
    QCoro::Task<> handle(ClassListStudentEvent event) override;

private:
    QCoro::Task<> fetch(FetchClassListStudentEvent fetch);

    ClassListStudentRepository &m_classListStudentRepository;
};
