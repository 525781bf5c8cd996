#pragma once

#include <QPointer>
#include <QSocketNotifier>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// The one thread of the app's own, for the statements of the read-write
// database connection. It runs jobs one at a time in the order they were
// posted; each job's reply then runs on the thread that made this object
// (the GUI thread), from its event loop, in the same order. A job touches
// only what lives on the database thread and what its reply reads once it
// runs; nothing else crosses. Needs a running application object.
class DatabaseThread final {
public:
    using Job = std::function<void()>;

    DatabaseThread();
    // Runs every job posted, stops the thread, then runs on the spot the
    // replies that had not run yet, in order.
    ~DatabaseThread();
    DatabaseThread(const DatabaseThread &) = delete;
    DatabaseThread &operator=(const DatabaseThread &) = delete;

    void post(Job job, Job reply);

    // Waits until every job posted so far has run, then runs their replies
    // here and now, in order. Yields whether those replies posted more.
    bool finishPosted();

private:
    struct Entry {
        Job job;
        Job reply;
    };

    void serve();
    void deliverReplies();

    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::condition_variable m_idle;
    bool m_busy = false;
    std::deque<Entry> m_jobs;
    std::deque<Job> m_replies;
    bool m_stopping = false;
    // The database thread writes to it when replies are waiting; the GUI
    // thread's notifier wakes on it. No Qt object is touched off the GUI thread.
    int m_wakeFd = -1;
    QPointer<QSocketNotifier> m_notifier;
    std::thread m_thread;
};
