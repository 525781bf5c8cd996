#pragma once

#include <QObject>
#include <QPointer>

class BlocNotifier;

// What ties a state container to the owner it was made with: a child of the
// owner, so that the owner's end disposes of the container (the container
// cannot be the owner's child itself: its deletion may have to wait for a
// handler), and so that an owner's containers are found among its children,
// as its widgets are.
class ContainerLink final : public QObject {
    Q_OBJECT

public:
    ContainerLink(QObject *owner, BlocNotifier *container);
    // Disposes of the container, when it is still there.
    ~ContainerLink() override;

    BlocNotifier *container() const { return m_container; }

private:
    friend class BlocNotifier; // lets go of it as the container goes first

    QPointer<BlocNotifier> m_container;
};
