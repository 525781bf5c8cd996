/*
 * Runs delivery rounds over the attempts still waiting and decides when the next round starts. A
 * round groups the attempts by exam, sends each student's stored answers and gives back one
 * outcome per group; from these runRound tells the screens, counts the failed rounds in a row and
 * sets the single-shot timer. The courier's own rounds do not overlap: one asked for while another
 * runs is noted and follows it.
 */
#include "blocs/delivery/answer_courier.h"

#include "blocs/delivery/exam_on_screen.h"
#include "data/api/school_api.h"
#include "data/database/exam_attempt_dao.h"
#include "data/database/exam_dao.h"
#include "data/database/responses_log_dao.h"
#include "data/repositories/answer_delivery.h"
#include "data/repositories/exam_item_repository.h"
#include "data/repositories/exam_repository.h"
#include "data/repositories/exams_in_use.h"
#include "data/repositories/repository_read.h"
#include "platform/console.h"
#include "platform/errors/failure.h"
#include "platform/setting_table.h"
#include "platform/settings.h"

#include <QPointer>

#include <algorithm>

namespace {

// The courier constructed last, or null once that one is gone.
AnswerCourier *registeredCourier = nullptr;

const std::string NotTaken = "The school's server did not take the answers";

std::string classNameOf(const ExamModel &exam)
{
    return exam.classList && exam.classList->name ? *exam.classList->name : std::string();
}

// Sends one student's answers to the exam as the resubmission does: one per
// item, a fresh record where none was stored. An exam the school deleted
// since still gets the answers taken before.
QCoro::Task<DeliveredAnswers> deliverAnswersOf(std::int64_t examId, std::int64_t userId)
{
    ExamRepository exams;
    ExamItemRepository items;
    ExamModel exam = co_await requireRead(ExamDao::instance().getExamWithResponses(examId, userId,
                                                                                   ExamDao::Deleted::Included),
                                          "Failed to get exam with responses: ");
    std::vector<ResponsesLogModel> responses;
    // value_or gives a copy that lives as long as the loop, so moving the logs out leaves the exam
    // as it was. An exam without items yields no responses.
    for (ExamItemModel &item : exam.examItems.value_or(std::vector<ExamItemModel>{})) {
        if (item.responseLog)
            responses.push_back(std::move(*item.responseLog));
    }
    co_return co_await deliverAnswers(exams, items, examId, userId, std::move(responses), /*markTaken=*/false,
                                      NotTaken);
}

} // namespace

AnswerCourier::AnswerCourier(QObject *parent) : QObject(parent), m_random(std::random_device{}())
{
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, [this] { runRound(); });
    registeredCourier = this;
    SchoolApi::setAnsweredListener([this] { onSchoolAnswered(); });
}

AnswerCourier::~AnswerCourier()
{
    // The listener holds a bare this, so it has to be taken back before the courier goes.
    SchoolApi::setAnsweredListener({});
    if (registeredCourier == this)
        registeredCourier = nullptr;
}

AnswerCourier *AnswerCourier::current()
{
    return registeredCourier;
}

void AnswerCourier::start()
{
    // The round starting now decides anew about a retry, so an older wait must not fire as well.
    m_retry.stop();
    runRound();
}

std::chrono::milliseconds AnswerCourier::retryCeiling(int failedRounds, std::chrono::milliseconds first,
                                                      std::chrono::milliseconds max)
{
    // With first 30 s and max 300 s, failed rounds 1 to 5 give 30, 60, 120, 240 and 300 s: the
    // fifth reaches 480 and is cut to max. Doubling stops once max is reached, so a long run of
    // failures cannot overflow the value.
    std::chrono::milliseconds ceiling = first;
    for (int round = 1; round < failedRounds && ceiling < max; ++round)
        ceiling *= 2;
    return std::min(ceiling, max);
}

void AnswerCourier::onSchoolAnswered()
{
    // The server answers again: what failed for want of it goes now, from
    // the loop rather than inside the request that brought the news.
    if (!m_lastRoundFailed || m_roundRunning || !m_retry.isActive())
        return;
    // With the timer stopped, further answers from the server fail the isActive check above, so a
    // burst of them posts one round, not many.
    m_retry.stop();
    QTimer::singleShot(0, this, [this] { runRound(); });
}

void AnswerCourier::scheduleRetry()
{
    using std::chrono::milliseconds;
    using std::chrono::seconds;
    // Defaults go in first: when reading a setting throws, whatever was not yet assigned keeps its
    // default and a retry is still scheduled.
    milliseconds first = seconds(SettingTable::DeliveryRetrySeconds.defaultValue);
    milliseconds max = seconds(SettingTable::DeliveryRetryMaxSeconds.defaultValue);
    try {
        first = seconds(Settings::deliveryRetrySeconds());
        // A maximum set below the first wait is raised to it: 60 s and 30 s give 60 s for both.
        max = std::max(first, milliseconds(seconds(Settings::deliveryRetryMaxSeconds())));
    } catch (const std::exception &error) {
        printToConsole("Waiting answers are retried at the default pace: " + textFormOf(error));
    }
    // The count is 0 when the exams left waiting are all on a screen or being sent; they are then
    // looked at again within the first limit.
    const milliseconds ceiling = retryCeiling(std::max(m_failedRounds, 1), first, max);
    // Full jitter: many computers coming back at once do not all knock together.
    std::uniform_int_distribution<long long> wait(0, ceiling.count());
    m_retry.start(milliseconds(wait(m_random)));
}

QCoro::Task<> AnswerCourier::runRound()
{
    if (m_roundRunning) {
        m_roundWanted = true;
        co_return;
    }
    m_roundRunning = true;
    // The courier can be destroyed while the round awaits. The pointer is then null, and no member
    // may be touched.
    QPointer<AnswerCourier> self(this);
    std::vector<Outcome> outcomes;
    bool failed = false;
    try {
        outcomes = co_await deliverWaiting();
    } catch (const std::exception &error) {
        printToConsole("Waiting answers could not be read: " + textFormOf(error));
        failed = true;
    }
    if (!self)
        co_return;

    m_roundRunning = false;
    // A queue that could not be read counts as one waiting exam, so that a retry is scheduled for
    // it.
    int waiting = failed ? 1 : 0;
    for (const Outcome &outcome : outcomes) {
        for (const AnswerReceipt &receipt : outcome.receipts)
            Q_EMIT answersDelivered(receipt.examId, receipt.userId);
        if (outcome.kind != Outcome::Kind::Delivered)
            ++waiting;
        // An exam left to its screen waits without having failed: it brings another round but does
        // not lengthen the wait.
        failed = failed || outcome.kind == Outcome::Kind::Waiting || outcome.kind == Outcome::Kind::NotRecorded;
    }
    if (!self)
        co_return;
    m_lastRoundFailed = failed;
    m_failedRounds = failed ? m_failedRounds + 1 : 0;
    // The noted round takes the place of the timer, and its own end decides whether a retry is
    // needed.
    if (m_roundWanted) {
        m_roundWanted = false;
        QTimer::singleShot(0, this, [this] { runRound(); });
    } else if (waiting > 0) {
        scheduleRetry();
    }
    Q_EMIT roundFinished(waiting);
}

QCoro::Task<std::vector<AnswerCourier::Outcome>> AnswerCourier::deliverWaiting()
{
    std::vector<Outcome> outcomes;
    // A failure here leaves the method and ends the whole round; failures further down stay with
    // their own exam.
    const std::vector<ExamAttempt> attempts = co_await ExamAttemptDao::instance().waitingAttempts();
    for (auto first = attempts.begin(); first != attempts.end();) {
        // The waiting students of one exam, one after the other.
        const std::int64_t examId = first->examId;
        // Finds where the run of equal exam ids ends: 7, 7, 9 give a group of two, then one of
        // one. The attempts of an exam have to stand next to each other, or it would get several
        // outcomes.
        const auto end = std::find_if(first, attempts.end(),
                                      [examId](const ExamAttempt &a) { return a.examId != examId; });
        Outcome outcome;
        outcome.examId = examId;
        try {
            if (const std::optional<ExamModel> exam = co_await ExamDao::instance().getStoredExam(examId))
                outcome.className = classNameOf(*exam);
        } catch (const std::exception &) {
            // Its class only names it; the answers go all the same.
        }
        if (ExamOnScreen::isOpen(examId) || ExamsInUse::isBeingDelivered(examId)) {
            // Its screen or its own submission sends it.
            outcome.kind = Outcome::Kind::OnScreen;
            outcomes.push_back(std::move(outcome));
            first = end;
            continue;
        }
        std::vector<std::string> failures;
        std::vector<std::string> notRecorded;
        std::vector<std::int64_t> withAnswers;
        try {
            withAnswers = co_await ResponsesLogDao::instance().usersWithAnswers(examId);
        } catch (const std::exception &error) {
            failures.push_back(textFormOf(error));
            // Skips the loop below: without the list no student can be checked, and this one
            // failure keeps the exam waiting.
            first = end;
        }
        for (; first != end; ++first) {
            try {
                // Never an empty body in a student's name: answers that could
                // not be stored may still be on their way from a rescue file.
                if (std::ranges::find(withAnswers, first->userId) == withAnswers.end())
                    throw std::runtime_error("No answers of this exam are stored on this computer");
                DeliveredAnswers delivered = co_await deliverAnswersOf(examId, first->userId);
                if (delivered.isRecorded())
                    outcome.receipts.push_back(std::move(delivered.receipt));
                else
                    notRecorded.push_back(std::move(delivered.notRecorded));
            } catch (const std::exception &error) {
                // This student's attempt stays pending; the others go on.
                failures.push_back(textFormOf(error));
            }
        }
        // Receipts gathered above stay in the outcome whatever its kind, so students already
        // delivered are announced even when another one's answers still wait.
        if (!failures.empty()) {
            outcome.kind = Outcome::Kind::Waiting;
            outcome.reason = failures.front();
        } else if (!notRecorded.empty()) {
            outcome.kind = Outcome::Kind::NotRecorded;
            outcome.reason = notRecorded.front();
        } else {
            outcome.kind = Outcome::Kind::Delivered;
        }
        outcomes.push_back(std::move(outcome));
    }
    co_return outcomes;
}
