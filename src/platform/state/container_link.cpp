#include "platform/state/container_link.h"

#include "platform/state/bloc_notifier.h"

ContainerLink::ContainerLink(QObject *owner, BlocNotifier *container) : QObject(owner), m_container(container) {}

ContainerLink::~ContainerLink()
{
    if (BlocNotifier *container = m_container.data()) {
        container->m_link = nullptr; // going now: the container must not delete it again
        container->dispose();
    }
}
