#include "blocs/exam_timer/exam_timer_bloc.h"

#include "data/models/date_time_text.h"
#include "platform/clock.h"
#include "platform/errors/app_exception.h"

#include <chrono>
#include <cstdlib>

namespace {

constexpr qint64 MillisecondsPerMinute = 60'000;
constexpr int ReminderMinutes = 15;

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

} // namespace

ExamTimerBloc::ExamTimerBloc(QObject *owner) : Bloc(ExamTimerInitial{}, owner)
{
    m_ticker.setInterval(std::chrono::seconds(1));
    connect(&m_ticker, &QTimer::timeout, this, [this] { add(ExamTimerTick{m_tickingExam}); });
}

void ExamTimerBloc::close()
{
    m_ticker.stop();
    Bloc::close();
}

void ExamTimerBloc::tickForTesting()
{
    if (!m_ticker.isActive())
        return;
    m_ticker.start(); // the next real tick is a whole second away again
    add(ExamTimerTick{m_tickingExam});
}

QCoro::Task<> ExamTimerBloc::handle(ExamTimerEvent event)
{
    if (const auto *startEvent = std::get_if<ExamTimerStart>(&event))
        start(startEvent->exam);
    else if (const auto *tickEvent = std::get_if<ExamTimerTick>(&event))
        tick(*tickEvent->exam);
    else
        co_await extend(std::move(std::get<ExamTimerExtend>(event)));
}

void ExamTimerBloc::start(const ExamModel &exam)
{
    // The whole minutes until the end, and nothing taken off for the minutes
    // already used: those passed on the same clock, so the end time already
    // accounts for them. A student who reopens the exam keeps the time that
    // is really left.
    const QDateTime end = requireDateTime(exam.endDateTime, "end time");
    m_minutesRemaining = static_cast<int>(wholeMinutesBetween(Clock::now(), end));
    m_secondsRemaining = 0;
    startTimer(std::make_shared<const ExamModel>(exam));
}

void ExamTimerBloc::tick(const ExamModel &exam)
{
    if (m_minutesRemaining <= 0 && m_secondsRemaining <= 0) {
        m_ticker.stop();
        emit(ExamTimerInitial{});
        return;
    }

    if (m_secondsRemaining != 0) {
        --m_secondsRemaining;
    } else {
        --m_minutesRemaining;
        m_secondsRemaining = 59;
    }
    if (m_minutesRemaining == ReminderMinutes && m_secondsRemaining == 0)
        emit(FifteenMinutesRemaining{});
    else if (m_minutesRemaining == 0 && m_secondsRemaining == 0)
        emit(TimeRanOutState{});
    emit(TimeRemainingState{m_minutesRemaining, m_secondsRemaining});

    const qint64 window = wholeMinutesBetween(requireDateTime(exam.startDateTime, "start time"),
                                              requireDateTime(exam.endDateTime, "end time"));
    const qint64 minutesUsed = std::abs(m_minutesRemaining - window);
    // Not awaited: the countdown never waits for the database. The write
    // touches nothing of this container, which may be gone before it ends.
    m_examRepository.saveMinutesUsed(exam.id, minutesUsed);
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
        // Granted whether or not the stored end time could be moved.
        co_await m_examRepository.extendExam(event.exam.id, extension);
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
    // Closed meanwhile (a listener, or the screen going while the extension
    // was written): the countdown stays stopped.
    if (isClosed())
        return;
    m_tickingExam = std::move(exam);
    m_ticker.start();
}
