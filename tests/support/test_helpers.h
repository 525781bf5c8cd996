#pragma once

#include "platform/errors/failure.h"

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

// Readable QCOMPARE output for the standard strings the data layer uses.
inline QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

inline QString qs(const std::optional<std::string> &text)
{
    return text ? QString::fromStdString(*text) : QStringLiteral("<absent>");
}

namespace TestTasks {

// What a task came to. Shared by the waiter and the coroutine that awaits the
// task: a task that outlives the wait still has somewhere to write.
template <typename T>
struct Outcome {
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    std::exception_ptr error;
    bool done = false;
    QPointer<QEventLoop> loop;
};

template <typename T>
QCoro::Task<> settle(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            outcome->result = true;
        } else {
            outcome->result = co_await task;
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
    if (outcome->loop)
        outcome->loop->quit();
}

} // namespace TestTasks

// Runs a task to completion on a local event loop (at most 30 s) and yields
// its result, rethrowing what it raised. QCoro::waitFor would wait forever
// for a task that raises. A task still running after 30 s keeps its own
// frame and outcome: it may finish later without touching this call's locals.
template <typename T>
T waitForTask(QCoro::Task<T> &&task)
{
    auto outcome = std::make_shared<TestTasks::Outcome<T>>();
    QEventLoop loop;
    outcome->loop = &loop;
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    TestTasks::settle(std::move(task), outcome);
    if (!outcome->done)
        loop.exec();
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if (!outcome->done)
        throw std::runtime_error("the task did not finish within 30 s");
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome->result);
}

// Runs a task and yields the text form of what it raised, or an empty string.
template <typename T>
QString raisedTextOf(QCoro::Task<T> &&task)
{
    try {
        waitForTask(std::move(task));
    } catch (const std::exception &error) {
        return QString::fromStdString(textFormOf(error));
    }
    return {};
}
