#pragma once

#include "data/models/student_model.h"

#include <QWidget>

class ClassListStudentBloc;
class QScrollArea;

// The signed-in student's classes as a grid of cards, up to three a row. Follows
// the long-lived class-list container: shimmering tiles while it reads, the
// cards once read, and an empty body otherwise.
class ClassListScreen final : public QWidget {
    Q_OBJECT

public:
    // At most, where the window has room for them.
    static constexpr int Columns = 3;
    static constexpr int Spacing = 10;

    ClassListScreen(ClassListStudentBloc &bloc, StudentModel student, QWidget *parent = nullptr);

    const StudentModel &student() const { return m_student; }

private:
    void showState();
    void focusFirstClass();

    ClassListStudentBloc &m_bloc;
    StudentModel m_student;
    QScrollArea *m_body;
    QWidget *m_bar = nullptr;
};
