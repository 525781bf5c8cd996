#pragma once

#include "data/models/exam_model.h"

#include <QFont>
#include <QKeySequence>
#include <QPointer>
#include <QWidget>

class ExamTimerBloc;
class QLabel;
class QToolButton;

// The exam's title as the bar shows it: "Midterm : Biology (3 Items - 30
// Points) | TIME LIMIT: 60 mins.", or the text form of what was missing.
QString examTitle(const ExamModel &exam);

// The key that says the time left on the exam screen.
inline const QKeySequence TimeLeftKey(Qt::CTRL | Qt::Key_T);

// The exam screen's bar: the exam's title, the time left while the countdown
// runs, and a close button that asks before closing the app.
class ExamFormAppbar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int PreferredHeight = 56;

    ExamFormAppbar(const ExamModel &exam, ExamTimerBloc *examTimerBloc, QWidget *parent = nullptr);

    QString title() const;
    // "Time Remaining: 44 min 9 sec", or empty while no time is shown.
    QString timeText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showTimerState();
    void reserveTimeWidth(int minutes);

    QPointer<ExamTimerBloc> m_examTimerBloc;
    QLabel *m_title;
    QWidget *m_countdown;
    QLabel *m_time;
    QToolButton *m_close;
    int m_reservedMinuteDigits = 0;
    QFont m_reservedFor;
};
