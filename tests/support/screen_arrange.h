#pragma once

#include "blocs/class_list_student/class_list_student_bloc.h"
#include "data/models/student_model.h"
#include "screens/class_list/class_list_screen.h"
#include "screens/exam_form/exam_form_screen.h"
#include "screens/exam_list/components/exam_list_card_widget.h"
#include "screens/exam_list/components/exam_shimer_loading.h"
#include "screens/exam_list/exam_list_screen.h"
#include "support/exam_fixtures.h"
#include "widgets/test_shell.h"

#include <QTest>

#include <cstdint>

// The screens put up in a test shell the way the app reaches them, for the
// screen tests to start from. Each yields the screen once it is there, or
// nullptr when it did not get there in time.
namespace ScreenArrange {

// Student id of account userId, as sign-in hands it to the class list.
inline StudentModel student(std::int64_t id, std::int64_t userId)
{
    StudentModel model;
    model.id = id;
    model.userId = userId;
    return model;
}

// Pushes the student's class list, shows the window and fetches the
// classes as sign-in does; the screen once they are loaded.
inline ClassListScreen *openClassList(TestShell &shell, ClassListStudentBloc &bloc, const StudentModel &student)
{
    auto *screen = new ClassListScreen(bloc, student);
    shell.navigator->push(screen);
    if (!shell.showActive())
        return nullptr;
    bloc.add(FetchClassListStudentEvent{student.id});
    const bool loaded =
        QTest::qWaitFor([&bloc] { return std::holds_alternative<ClassListStudentLoadedState>(bloc.state()); }, 20000);
    return loaded ? screen : nullptr;
}

// Pushes the exam list of the class for the user, as "View" does, and waits
// for its cards.
inline ExamListScreen *openExamList(TestShell &shell, std::int64_t classId, std::int64_t userId)
{
    auto *screen = new ExamListScreen(classId, userId);
    shell.navigator->push(screen);
    if (!QTest::qWaitFor([screen] { return !qobject_cast<ExamShimerLoading *>(screen->body()); }, 20000))
        return nullptr;
    return screen;
}

inline ExamListCardWidget *cardOf(const ExamListScreen *screen, std::int64_t examId)
{
    for (ExamListCardWidget *card : screen->findChildren<ExamListCardWidget *>()) {
        if (card->exam().id == examId)
            return card;
    }
    return nullptr;
}

// Pushes the exam screen of the stored exam (ExamFixtures) for its student,
// as the declaration does, in the shown window.
inline ExamFormScreen *openExamScreen(TestShell &shell)
{
    auto *screen = new ExamFormScreen(ExamFixtures::loadExam(), ExamFixtures::UserId);
    shell.navigator->push(screen);
    return shell.showActive() ? screen : nullptr;
}

} // namespace ScreenArrange
