#pragma once

#include "platform/errors/failure.h"

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QString>
#include <QTimer>

#include <exception>
#include <optional>
#include <string>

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

template <typename T>
QCoro::Task<> settle(QCoro::Task<T> &task, std::optional<T> &result, std::exception_ptr &error, bool &done,
                     QEventLoop &loop)
{
    try {
        result = co_await task;
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

inline QCoro::Task<> settle(QCoro::Task<> &task, std::optional<bool> &result, std::exception_ptr &error, bool &done,
                            QEventLoop &loop)
{
    try {
        co_await task;
        result = true;
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

} // namespace TestTasks

// Runs a task to completion on a local event loop (at most 30 s) and yields
// its result, rethrowing what it raised. QCoro::waitFor would wait forever
// for a task that raises.
template <typename T>
T waitForTask(QCoro::Task<T> &&task)
{
    using Result = std::conditional_t<std::is_void_v<T>, bool, T>;
    std::optional<Result> result;
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    auto settling = TestTasks::settle(task, result, error, done, loop);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    if (!done)
        throw std::runtime_error("the task did not finish within 30 s");
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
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
