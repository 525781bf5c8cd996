/*
 * Counts running writes through Tokens and, once quitting has been asked for, posts the
 * application's quit when the count falls to zero. Tokens find the tracker through one static
 * pointer, so a Token made before setInstance fills it counts nothing, even later.
 */
#include "platform/pending_writes.h"

#include <QCoreApplication>
#include <QTimer>

namespace {
PendingWrites *s_instance = nullptr;
} // namespace

PendingWrites &PendingWrites::instance()
{
    if (!s_instance)
        qFatal("PendingWrites: start-up made none (ProcessServices)");
    return *s_instance;
}

void PendingWrites::setInstance(PendingWrites *writes)
{
    s_instance = writes;
}

PendingWrites *PendingWrites::current()
{
    return s_instance;
}

PendingWrites::Token::Token() : m_writes(PendingWrites::current())
{
    if (m_writes)
        ++m_writes->m_running;
}

PendingWrites::Token::~Token()
{
    if (!m_writes || --m_writes->m_running > 0)
        return;
    Q_EMIT m_writes->idle();
    // Tested again because a slot on idle() may have destroyed the tracker, which clears the
    // QPointer.
    if (m_writes && m_writes->m_quitWhenIdle)
        // Queued: the write that just ended is still on its way out.
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
}

void PendingWrites::quitWhenIdle()
{
    m_quitWhenIdle = true;
    if (isIdle())
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
}
