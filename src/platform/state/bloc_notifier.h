#pragma once

#include <QObject>

class ContainerLink;

// The Qt side of a state container, and its lifetime. Screens connect to
// stateChanged() and read the container's current state.
//
// A handler may still be waiting (for a request, a timer, a store call) when
// the container's owner goes away, and QCoro never cancels it: it resumes
// later and writes to the container. So a container is never deleted while a
// handler runs: dispose() (and deleteLater(), which means the same here)
// closes it at once and deletes it when its last handler has finished. A
// container made with an owner is disposed when the owner is destroyed; it is
// not the owner's QObject child, whose deletion could not wait, but a
// ContainerLink among the owner's children is.
class BlocNotifier : public QObject {
    Q_OBJECT

public:
    explicit BlocNotifier(QObject *owner = nullptr);
    // Ends the process when a handler is still running: it would resume into
    // freed memory. Dispose of a container instead of deleting it.
    ~BlocNotifier() override;

    bool isClosed() const { return m_closed; }
    // Handlers started and not yet finished.
    int handlersRunning() const { return m_handlersRunning; }

    // No event is taken and no state emitted any more; running handlers go
    // on to their end. A container that holds a timer or the like stops it
    // in an override, which must call this one.
    virtual void close() { m_closed = true; }
    // Closes the container and deletes it as soon as no handler runs: at
    // once when none does.
    void dispose();

Q_SIGNALS:
    // Sent on every emit, also when the new state equals the old one.
    void stateChanged();

protected:
    bool event(QEvent *event) override;

    void handlerStarted() { ++m_handlersRunning; }
    // May delete the container: touch nothing of it afterwards.
    void handlerFinished();

private:
    friend class ContainerLink;

    ContainerLink *m_link = nullptr; // among the owner's children
    int m_handlersRunning = 0;
    bool m_closed = false;
    bool m_disposed = false;
};
