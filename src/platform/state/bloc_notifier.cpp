/*
 * Ends a container's life by one of two routes: dispose() deletes it at once when no handler is
 * counted as running, otherwise the handlerFinished() call that brings the count to zero does.
 */
#include "platform/state/bloc_notifier.h"

#include "platform/state/container_link.h"

#include <QEvent>

BlocNotifier::BlocNotifier(QObject *owner)
{
    if (owner)
        m_link = new ContainerLink(owner, this);
}

BlocNotifier::~BlocNotifier()
{
    if (m_handlersRunning > 0)
        qFatal("A state container was deleted while %d of its handlers were running; dispose() of it instead",
               m_handlersRunning);
    if (m_link) {
        m_link->m_container = nullptr; // gone first: nothing left for the link to dispose of
        delete m_link;
    }
}

void BlocNotifier::dispose()
{
    close();
    m_disposed = true;
    if (m_handlersRunning == 0)
        delete this;
}

bool BlocNotifier::event(QEvent *event)
{
    // deleteLater() arrives as this event. QObject::event() would delete the object whatever the
    // handler count, so it must not see it.
    if (event->type() == QEvent::DeferredDelete) {
        dispose();
        return true;
    }
    return QObject::event(event);
}

void BlocNotifier::handlerFinished()
{
    --m_handlersRunning;
    if (m_disposed && m_handlersRunning == 0)
        delete this;
}
