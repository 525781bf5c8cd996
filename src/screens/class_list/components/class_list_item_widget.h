#pragma once

#include "data/models/class_list_student_model.h"
#include "data/models/student_model.h"

#include <QFrame>

// One class card: the class's code and name, and "View", which opens the
// class's exams for the student.
class ClassListItemWidget final : public QFrame {
    Q_OBJECT

public:
    // At the stock desktop font; it grows with the desktop's font.
    static constexpr int CardHeight = 200;

    ClassListItemWidget(ClassListStudentModel classListStudent, StudentModel student, QWidget *parent = nullptr);

    const ClassListStudentModel &classListStudent() const { return m_classListStudent; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void viewExams();

    ClassListStudentModel m_classListStudent;
    StudentModel m_student;
};
