#include "blocs/exam_form/answer_autosave.h"

#include "data/database/responses_log_dao.h"
#include "platform/console.h"
#include "platform/errors/failure.h"
#include "platform/pending_writes.h"

#include <QPointer>

#include <algorithm>

namespace {

// The store's own words, without the wrapping of our failure texts:
// "Exception: DatabaseException(database or disk is full)" says "database or
// disk is full".
QString readableReason(QString text)
{
    const QString exception = QStringLiteral("Exception: ");
    const QString database = QStringLiteral("DatabaseException(");
    if (text.startsWith(exception))
        text = text.mid(exception.size());
    if (text.startsWith(database) && text.endsWith(u')'))
        text = text.mid(database.size(), text.size() - database.size() - 1);
    return text;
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
    // interval, not only once the student pauses.
    if (!m_timer.isActive() && !m_writing)
        schedule(m_interval);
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
    try {
        co_await ResponsesLogDao::instance().insertResponses(answers, m_userId);
    } catch (const std::exception &error) {
        failure = QString::fromStdString(textFormOf(error));
    }
    if (!self)
        co_return;
    m_writing = false;
    if (failure.isEmpty()) {
        Q_EMIT saved();
        if (!m_changed.empty())
            schedule(m_interval);
        co_return;
    }
    printToConsole("Autosave failed: " + failure.toStdString());
    // Tried again with the text as it is by then.
    for (const ResponsesLogModel *response : written)
        noteChanged(response);
    schedule(RetryIntervalMs);
    Q_EMIT saveFailed(readableReason(failure));
}
