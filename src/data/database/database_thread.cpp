/*
 * Runs posted jobs on one worker thread and hands their replies back to the GUI thread through an
 * eventfd. post() queues a job with its reply; serve() runs the job and moves the reply to
 * m_replies; deliverReplies() runs what has gathered there once the notifier sees the descriptor
 * readable. finishPosted() and the destructor empty the same reply queue directly. m_mutex guards
 * both queues and both flags, and is released while a job or reply runs, so either can call post()
 * without deadlock.
 */
#include "data/database/database_thread.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <system_error>

DatabaseThread::DatabaseThread() : m_wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (m_wakeFd < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
    m_notifier = new QSocketNotifier(m_wakeFd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier, [this] { deliverReplies(); });
    // Started last, because serve() uses the descriptor, the queues and the flags at once.
    m_thread = std::thread([this] { serve(); });
}

DatabaseThread::~DatabaseThread()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_posted.notify_one();
    m_thread.join();
    // Later: it may be the one whose signal is running us.
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier->disconnect();
        m_notifier->deleteLater();
    }
    ::close(m_wakeFd);
    std::deque<Job> replies;
    {
        std::lock_guard lock(m_mutex);
        replies.swap(m_replies);
    }
    for (Job &reply : replies)
        reply();
}

void DatabaseThread::post(Job job, Job reply)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back({std::move(job), std::move(reply)});
    }
    m_posted.notify_one();
}

void DatabaseThread::serve()
{
    for (;;) {
        Entry entry;
        {
            std::unique_lock lock(m_mutex);
            m_posted.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty())
                return; // stopping, and everything posted has run
            entry = std::move(m_jobs.front());
            m_jobs.pop_front();
            // Set under the same lock as the pop: otherwise finishPosted() could find the queue
            // empty while this job is still running.
            m_busy = true;
        }
        entry.job();
        entry.job = nullptr; // its captures go here, not on the GUI thread
        bool wasIdle = false;
        {
            std::lock_guard lock(m_mutex);
            // Only a reply entering an empty queue writes to the descriptor. Three replies
            // gathered before the GUI thread wakes cost one write, and one swap takes all three.
            wasIdle = m_replies.empty();
            m_replies.push_back(std::move(entry.reply));
            m_busy = false;
        }
        m_idle.notify_all();
        if (wasIdle) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
        }
    }
}

bool DatabaseThread::finishPosted()
{
    std::deque<Job> replies;
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
        replies.swap(m_replies);
    }
    for (Job &reply : replies)
        reply();
    std::lock_guard lock(m_mutex);
    return !m_jobs.empty();
}

void DatabaseThread::deliverReplies()
{
    std::uint64_t count = 0;
    // Reset before the swap: a reply queued after the swap then writes anew, and its wake is not
    // swallowed here. After finishPosted() a leftover wake finds an empty queue and does nothing.
    [[maybe_unused]] const ssize_t read = ::read(m_wakeFd, &count, sizeof count);
    std::deque<Job> replies;
    {
        std::lock_guard lock(m_mutex);
        replies.swap(m_replies);
    }
    // A reply may end this object (closing the database): nothing of it is
    // touched from here on.
    for (Job &reply : replies)
        reply();
}
