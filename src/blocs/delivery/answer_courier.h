#pragma once

#include "data/models/answer_receipt.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

// Delivers, without anyone pressing a button, the answers of every exam
// taken on this computer that the school has not confirmed: after start-up's
// sync, then again after a random wait (full jitter) whose limit doubles
// from deliveryRetrySeconds up to deliveryRetryMaxSeconds while any wait, and
// at once when the school's server answers again after a failure. The
// exam's time window does not matter: answers are worth delivering late.
// An exam open on a screen, or being delivered already, is left alone; exams
// go one at a time, and one failing never holds up the others.
//
// Start-up owns the process's one courier; requests in flight when it goes
// end without touching it.
class AnswerCourier final : public QObject {
    Q_OBJECT

public:
    // What became of one waiting exam in a round.
    struct Outcome {
        // Worst first: Waiting when any student's answers did not reach the
        // school; NotRecorded when the school has them all but this computer
        // could not record some (they go again, and are recorded, next round).
        enum class Kind { Delivered, NotRecorded, Waiting, OnScreen };
        std::int64_t examId = 0;
        std::string className;
        Kind kind = Kind::Waiting;
        std::vector<AnswerReceipt> receipts; // one per student whose answers were delivered and recorded
        std::string reason;                  // why some student's answers still wait
    };

    explicit AnswerCourier(QObject *parent = nullptr);
    ~AnswerCourier() override;

    // The process's courier, if start-up made one.
    static AnswerCourier *current();

    // Delivers now and keeps at it while answers wait.
    void start();

    // One round over every waiting exam; what start() runs, also alone (for
    // veltra --send-pending). Uses nothing of the courier after its first await.
    static QCoro::Task<std::vector<Outcome>> deliverWaiting();

    // The limit of the random wait after this many failed rounds in a row (1 or more).
    static std::chrono::milliseconds retryCeiling(int failedRounds, std::chrono::milliseconds first,
                                                  std::chrono::milliseconds max);

    bool isRetryScheduled() const { return m_retry.isActive(); }
    std::chrono::milliseconds retryDelay() const { return std::chrono::milliseconds(m_retry.interval()); }

Q_SIGNALS:
    // The school has this student's answers to the exam; screens showing
    // it may read it again.
    void answersDelivered(qint64 examId, qint64 userId);
    // A round ended; nothing waits when waiting is 0.
    void roundFinished(int waiting);

private:
    QCoro::Task<> runRound();
    void scheduleRetry();
    void onSchoolAnswered();

    QTimer m_retry;
    bool m_roundRunning = false;
    bool m_roundWanted = false;
    bool m_lastRoundFailed = false;
    int m_failedRounds = 0;
    std::minstd_rand m_random;
};
