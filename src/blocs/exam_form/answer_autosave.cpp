#include "blocs/exam_form/answer_autosave.h"

#include "platform/console.h"
#include "platform/errors/database_error.h"
#include "platform/errors/failure.h"
#include "platform/errors/nested_failure.h"
#include "platform/pending_writes.h"

#include <QPointer>

#include <algorithm>

namespace {

// The store's own words, without the wrapping of our failure texts: a
// failed write says "database or disk is full", not "Exception:
// DatabaseException(database or disk is full)".
QString readableReason(const std::exception &error)
{
    if (const std::optional<DatabaseError> database = causeOf<DatabaseError>(error))
        return QString::fromStdString(database->message());
    if (const auto *ours = dynamic_cast<const AppException *>(&error))
        return QString::fromStdString(ours->message());
    return QString::fromStdString(textFormOf(error));
}

} // namespace

AnswerAutosave::AnswerAutosave(std::int64_t userId, QObject *parent) : QObject(parent), m_userId(userId)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &AnswerAutosave::saveNow);
}

void AnswerAutosave::noteChanged(const ResponsesLogModel *response)
{
    if (std::find(m_changed.begin(), m_changed.end(), response) == m_changed.end())
        m_changed.push_back(response);
    // Not restarted by later keystrokes: continuous typing is written every
    // interval, not only once the student pauses. A slower retry after a
    // failed write is brought forward: typed text is tried, and so kept in
    // the rescue file, at the typing pace, also while the store refuses it.
    if (!m_writing && (!m_timer.isActive() || m_timer.remainingTime() > m_interval))
        schedule(m_interval);
}

bool AnswerAutosave::keepAside(const std::vector<ResponsesLogModel> &answers)
{
    return m_examItemRepository.keepResponsesAside(answers);
}

void AnswerAutosave::storeKeptAside()
{
    m_examItemRepository.storeResponsesKeptAside();
}

void AnswerAutosave::schedule(int milliseconds)
{
    m_timer.start(milliseconds);
}

void AnswerAutosave::saveNow()
{
    m_timer.stop();
    if (m_writing || m_changed.empty())
        return;
    write();
}

QCoro::Task<> AnswerAutosave::write()
{
    // The window may close while this runs: the process waits for it.
    const PendingWrites::Token writing;
    m_writing = true;
    std::vector<ResponsesLogModel> answers;
    answers.reserve(m_changed.size());
    for (const ResponsesLogModel *response : m_changed)
        answers.push_back(*response);
    std::vector<const ResponsesLogModel *> written = std::move(m_changed);
    m_changed.clear();

    QPointer<AnswerAutosave> self(this);
    QString failure;
    QString reason;
    try {
        co_await m_examItemRepository.autosaveResponses(std::move(answers), m_userId);
    } catch (const std::exception &error) {
        failure = QString::fromStdString(textFormOf(error));
        reason = readableReason(error);
    }
    if (!self)
        co_return;
    m_writing = false;
    if (failure.isEmpty()) {
        m_lastFailure.clear();
        Q_EMIT saved();
        if (!m_changed.empty())
            schedule(m_interval);
        co_return;
    }
    // Said once per fault, not at every try while the student types on.
    if (failure != m_lastFailure)
        printToConsole("Autosave failed: " + failure.toStdString());
    m_lastFailure = failure;
    // Tried again with the text as it is by then: at the typing pace when
    // more was typed meanwhile, else a little later.
    const bool typedMeanwhile = !m_changed.empty();
    for (const ResponsesLogModel *response : written) {
        if (std::find(m_changed.begin(), m_changed.end(), response) == m_changed.end())
            m_changed.push_back(response);
    }
    schedule(typedMeanwhile ? m_interval : m_retryInterval);
    Q_EMIT saveFailed(reason);
}
