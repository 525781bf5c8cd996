#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

// Continues plain code after a coroutine, for widgets: onDone gets the task's
// result, or onFailure what it raised, but only while context still exists.
// A screen that goes away while its request or timer is in flight is not
// touched by what comes back. Inside a coroutine of its own, a widget does the
// same with a QPointer to itself, checked after every await.
template <typename T, typename OnDone, typename OnFailure>
void whenFinished(QCoro::Task<T> &&task, QObject *context, OnDone onDone, OnFailure onFailure)
{
    // Eager: runs up to its first await here and finishes on the event loop.
    [](QCoro::Task<T> task, QPointer<QObject> context, OnDone onDone, OnFailure onFailure) -> QCoro::Task<> {
        std::exception_ptr failure;
        if constexpr (std::is_void_v<T>) {
            try {
                co_await std::move(task);
            } catch (...) {
                failure = std::current_exception();
            }
            if (!context)
                co_return;
            if (!failure) {
                onDone();
                co_return;
            }
        } else {
            std::optional<T> result;
            try {
                result.emplace(co_await std::move(task));
            } catch (...) {
                failure = std::current_exception();
            }
            if (!context)
                co_return;
            if (!failure) {
                onDone(std::move(*result));
                co_return;
            }
        }
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &error) {
            onFailure(error);
        }
    }(std::move(task), context, std::move(onDone), std::move(onFailure));
}
