#include "blocs/exam_timer/exam_timer_bloc.h"

#include "data/models/date_time_text.h"
#include "platform/clock.h"
#include "platform/errors/app_exception.h"
#include "platform/state/overloaded.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {

constexpr qint64 MillisecondsPerMinute = 60'000;
constexpr qint64 MillisecondsPerSecond = 1'000;
constexpr int ReminderSeconds = 15 * 60;
// Ticks are aimed this long after the time left crosses a whole second, so
// that a timer firing a little early still shows the next second.
constexpr qint64 TickMarginMilliseconds = 5;

QDateTime requireDateTime(const std::optional<std::string> &text, const char *what)
{
    if (!text)
        throw AppException(std::string("The exam has no ") + what);
    const std::optional<QDateTime> dateTime = dateTimeFromText(*text);
    if (!dateTime)
        throw AppException(std::string("The exam's ") + what + " is not a date and time: " + *text);
    return *dateTime;
}

// Whole minutes from one time to another, truncated toward zero.
qint64 wholeMinutesBetween(const QDateTime &from, const QDateTime &to)
{
    return from.msecsTo(to) / MillisecondsPerMinute;
}

// The seconds a countdown shows for the time left: a second that has begun
// counts whole, so 0:00 comes exactly when no time is left.
int shownSeconds(qint64 millisecondsLeft)
{
    return millisecondsLeft > 0
               ? static_cast<int>((millisecondsLeft + MillisecondsPerSecond - 1) / MillisecondsPerSecond)
               : 0;
}

} // namespace

ExamTimerBloc::ExamTimerBloc(std::int64_t userId, QObject *owner) : Bloc(ExamTimerInitial{}, owner), m_userId(userId)
{
    // One shot at a time, each aimed at the next whole second of the time
    // left: the ticks follow the clock rather than counting themselves.
    // A child named "ticker", so that tests can take a tick at once.
    m_ticker.setParent(this);
    m_ticker.setObjectName(QStringLiteral("ticker"));
    m_ticker.setSingleShot(true);
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, [this] { add(ExamTimerTick{m_tickingExam}); });
}

void ExamTimerBloc::close()
{
    m_ticker.stop();
    Bloc::close();
}

QCoro::Task<> ExamTimerBloc::handle(ExamTimerEvent event)
{
    return std::visit(Overloaded{
                          [this](ExamTimerStart &start) {
                              this->start(start.exam);
                              return handled();
                          },
                          [this](ExamTimerTick &tick) {
                              this->tick(*tick.exam);
                              return handled();
                          },
                          [this](ExamTimerExtend &extend) { return this->extend(std::move(extend)); },
                      },
                      event);
}

qint64 ExamTimerBloc::millisecondsLeft() const
{
    return m_deadline - Clock::elapsedMilliseconds();
}

void ExamTimerBloc::start(const ExamModel &exam)
{
    // The exact time until the end, in school time, and nothing taken off
    // for the minutes already used: those passed on the same clock, so the
    // end time already accounts for them. A student who reopens the exam
    // keeps the time that is really left.
    const QDateTime end = requireDateTime(exam.endDateTime, "end time");
    const qint64 left = Clock::now().msecsTo(end);
    // From here on the countdown runs on the elapsed clock, which neither
    // stops while the process is paused nor moves with the device clock.
    m_deadline = Clock::elapsedMilliseconds() + left;
    if (left > 0) {
        const int seconds = shownSeconds(left);
        m_minutesRemaining = seconds / 60;
        m_secondsRemaining = seconds % 60;
    } else {
        // Over already: the whole minutes since the end, shown as they are,
        // and the first tick stops the countdown.
        m_minutesRemaining = static_cast<int>(left / MillisecondsPerMinute);
        m_secondsRemaining = 0;
    }
    startTimer(std::make_shared<const ExamModel>(exam));
}

void ExamTimerBloc::tick(const ExamModel &exam)
{
    if (m_minutesRemaining <= 0 && m_secondsRemaining <= 0) {
        m_ticker.stop();
        emit(ExamTimerInitial{});
        return;
    }

    const int before = m_minutesRemaining * 60 + m_secondsRemaining;
    const int after = shownSeconds(millisecondsLeft());
    m_minutesRemaining = after / 60;
    m_secondsRemaining = after % 60;
    // Announced when the countdown passes the moment, also when a pause
    // jumped over it; a pause that jumped past the end too brings only the
    // time-out.
    if (before > ReminderSeconds && after <= ReminderSeconds && after > 0)
        emit(FifteenMinutesRemaining{});
    else if (before > 0 && after == 0)
        emit(TimeRanOutState{});
    emit(TimeRemainingState{m_minutesRemaining, m_secondsRemaining});

    const qint64 window = wholeMinutesBetween(requireDateTime(exam.startDateTime, "start time"),
                                              requireDateTime(exam.endDateTime, "end time"));
    const qint64 minutesUsed = std::abs(m_minutesRemaining - window);
    // Not awaited: the countdown never waits for the database. The write
    // touches nothing of this container, which may be gone before it ends.
    m_examRepository.saveMinutesUsed(exam.id, m_userId, minutesUsed);
    scheduleNextTick();
}

QCoro::Task<> ExamTimerBloc::extend(ExamTimerExtend event)
{
    if (m_extensionUsed)
        co_return;
    // Spent by the request itself, granted or not.
    m_extensionUsed = true;
    try {
        const std::int64_t extension = event.exam.timeLimitExtension.value_or(0);
        if (extension == 0)
            throw AppException("No Extension setup for this exam");
        // Exact, case and all; an exam without a password takes none.
        if (event.exam.extensionPassword != event.password)
            throw AppException("Invalid Password");

        // The extension replaces the time left; it is not added to it.
        m_minutesRemaining = static_cast<int>(extension);
        m_deadline = Clock::elapsedMilliseconds() + (extension * 60 + m_secondsRemaining) * MillisecondsPerSecond;
        // Granted whether or not the stored end time could be moved.
        co_await m_examRepository.extendExam(event.exam.id, m_userId, extension);
        emit(ExtensionSuccessState{});
        startTimer(std::make_shared<const ExamModel>(std::move(event.exam)));
    } catch (const std::exception &) {
        // The reason stays here: the screen shows one dialog for every refusal.
        emit(ExamTimerExtendErrorState{});
    }
}

void ExamTimerBloc::startTimer(std::shared_ptr<const ExamModel> exam)
{
    m_ticker.stop();
    emit(TimeRemainingState{m_minutesRemaining, m_secondsRemaining});
    m_tickingExam = std::move(exam);
    scheduleNextTick();
}

void ExamTimerBloc::scheduleNextTick()
{
    // Closed meanwhile (a listener, or the screen going while the extension
    // was written): the countdown stays stopped.
    if (isClosed())
        return;
    const int shown = m_minutesRemaining * 60 + m_secondsRemaining;
    // The next tick comes when the time left drops below what is shown now;
    // once nothing is shown, the tick a second later stops the countdown.
    const qint64 wait = shown > 0 ? millisecondsLeft() - qint64(shown - 1) * MillisecondsPerSecond
                                  : MillisecondsPerSecond;
    m_ticker.start(static_cast<int>(std::clamp<qint64>(wait, 0, MillisecondsPerSecond) + TickMarginMilliseconds));
}
