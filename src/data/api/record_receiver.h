#pragma once

#include <functional>
#include <utility>
#include <vector>

// Where the records of a fetched list go as they are read, batch by batch,
// while the rest of the body is still coming.
template <typename R>
class RecordReceiver {
public:
    virtual ~RecordReceiver() = default;

    // The next records of the list, in its order. What it raises stops the
    // fetch and fails it.
    virtual void receive(std::vector<R> &&records) = 0;

    // False while it cannot take more: the body then waits, unread, until
    // the receiver says it is ready again.
    virtual bool ready() const { return true; }

    // Told when the receiver is ready again; the fetch sets it.
    void setReadyListener(std::function<void()> listener) { m_onReady = std::move(listener); }

protected:
    void readyAgain()
    {
        if (m_onReady)
            m_onReady();
    }

private:
    std::function<void()> m_onReady;
};
