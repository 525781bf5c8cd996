#include "data/repositories/exams_in_use.h"

#include <QCoreApplication>
#include <QTimer>

#include <deque>
#include <map>
#include <set>

namespace {

std::set<std::int64_t> &beingDelivered()
{
    static std::set<std::int64_t> exams;
    return exams;
}

// The deliveries waiting for their turn, first come first served.
std::map<std::int64_t, std::deque<std::coroutine_handle<>>> &waiting()
{
    static std::map<std::int64_t, std::deque<std::coroutine_handle<>>> waiters;
    return waiters;
}

} // namespace

ExamsInUse::Delivery::Delivery(Delivery &&other) noexcept : m_examId(other.m_examId), m_held(other.m_held)
{
    other.m_held = false;
}

ExamsInUse::Delivery::~Delivery()
{
    if (m_held)
        release(m_examId);
}

bool ExamsInUse::DeliveryTurn::await_ready()
{
    return beingDelivered().insert(m_examId).second;
}

void ExamsInUse::DeliveryTurn::await_suspend(std::coroutine_handle<> waiter)
{
    waiting()[m_examId].push_back(waiter);
}

bool ExamsInUse::isBeingDelivered(std::int64_t examId)
{
    return beingDelivered().contains(examId);
}

void ExamsInUse::release(std::int64_t examId)
{
    const auto queue = waiting().find(examId);
    if (queue == waiting().end() || queue->second.empty()) {
        beingDelivered().erase(examId);
        return;
    }
    // The turn passes straight to the next waiter, so that nothing slips in
    // between; it resumes from the loop, not inside the delivery that ends.
    const std::coroutine_handle<> next = queue->second.front();
    queue->second.pop_front();
    if (queue->second.empty())
        waiting().erase(queue);
    QTimer::singleShot(0, QCoreApplication::instance(), [next] { next.resume(); });
}
