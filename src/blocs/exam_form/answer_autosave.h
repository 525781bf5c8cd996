#pragma once

#include "data/models/responses_log_model.h"
#include "data/repositories/exam_item_repository.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <string>
#include <vector>

// Writes the answers a student changes to the local log while they type, so
// that a crash or a forced power-off loses at most the last moment of typing.
// Only the changed answers are written, and only their text: the exam's
// status columns are left to the save moments of ExamFormBloc, and no state
// of that container is emitted. A write that fails is tried again with the
// answers as they stand then: at the typing pace while the student types
// on, else a few seconds later.
class AnswerAutosave final : public QObject {
    Q_OBJECT

public:
    // A change is written at most this long after it was typed, and so at
    // least this often while the student types on.
    static constexpr int DefaultIntervalMs = 500;
    // After a failed write with nothing typed since, the next try.
    static constexpr int RetryIntervalMs = 3000;

    explicit AnswerAutosave(std::int64_t userId, QObject *parent = nullptr);

    // The answer record changed. It must outlive this object: it is one of
    // the screen's own records.
    void noteChanged(const ResponsesLogModel *response);

    // Writes the changed answers now instead of at the next tick.
    void saveNow();

    // While the store refuses them, answers are kept aside in a file of
    // their own; false, after printing why, when no place took them.
    bool keepAside(const std::vector<ResponsesLogModel> &answers);
    // The store takes writes again: what was kept aside goes into it.
    void storeKeptAside();

    bool hasUnsavedChanges() const { return !m_changed.empty(); }
    bool isScheduled() const { return m_timer.isActive(); }
    int interval() const { return m_interval; }
    void setInterval(int milliseconds) { m_interval = milliseconds; }
    int retryInterval() const { return m_retryInterval; }
    void setRetryInterval(int milliseconds) { m_retryInterval = milliseconds; }

Q_SIGNALS:
    // A write failed; reason says why, in the store's words. While writes
    // fail this comes at every try, so at the typing pace.
    void saveFailed(const QString &reason);
    // A write landed.
    void saved();

private:
    QCoro::Task<> write();
    void schedule(int milliseconds);

    std::int64_t m_userId;
    ExamItemRepository m_examItemRepository;
    int m_interval = DefaultIntervalMs;
    int m_retryInterval = RetryIntervalMs;
    QTimer m_timer;
    std::vector<const ResponsesLogModel *> m_changed;
    bool m_writing = false;
    // What the last write that failed said, until one lands.
    QString m_lastFailure;
};
