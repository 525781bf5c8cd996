#pragma once

#include "blocs/exam_timer/exam_timer_event.h"
#include "blocs/exam_timer/exam_timer_state.h"
#include "data/repositories/exam_repository.h"
#include "platform/state/bloc.h"

#include <QTimer>

#include <memory>

// The exam countdown of one visit of the exam screen: time left from the
// exam's end time in school time, to the second, a tick every second that
// writes the minutes used, the 15-minute and time-out announcements, and at
// most one extension request. Each tick reads the time left off the elapsed
// clock, so a paused process or a device clock set meanwhile costs nothing.
// The minutes used and an extension's end are the signed-in student's own.
class ExamTimerBloc final : public Bloc<ExamTimerEvent, ExamTimerState> {
public:
    explicit ExamTimerBloc(std::int64_t userId, QObject *owner = nullptr);

    int minutesRemaining() const { return m_minutesRemaining; }
    int secondsRemaining() const { return m_secondsRemaining; }
    bool isTicking() const { return m_ticker.isActive(); }

    // Stops the ticking, then closes the container.
    void close() override;

protected:
    QCoro::Task<> handle(ExamTimerEvent event) override;

private:
    void start(const ExamModel &exam);
    void tick(const ExamModel &exam);
    QCoro::Task<> extend(ExamTimerExtend event);
    // Announces the time left and ticks every second from now on, for exam.
    void startTimer(std::shared_ptr<const ExamModel> exam);
    // Aims the ticking source at the moment the shown time next changes.
    void scheduleNextTick();
    qint64 millisecondsLeft() const;

    QTimer m_ticker;
    qint64 m_deadline = 0;                          // the elapsed clock's reading when no time is left
    std::shared_ptr<const ExamModel> m_tickingExam; // the record each tick carries
    int m_minutesRemaining = 0;
    int m_secondsRemaining = 0;
    bool m_extensionUsed = false;
    std::int64_t m_userId;
    ExamRepository m_examRepository;
};
