#pragma once

#include "platform/errors/app_exception.h"

#include <exception>
#include <optional>
#include <string>
#include <type_traits>

// Errors keep their cause. A layer that words a failure for the one above
// (a data-access object's "Exception: DatabaseException(...)", a
// repository's "Failed to get exams: ...") raises an AppException with the
// cause nested inside it (std::nested_exception): the text joins as our
// failures' texts always have, and the cause stays typed for whoever needs
// more than the text.

// Raises an AppException whose message is prefix followed by cause's text
// form, with cause nested in it. Call it only while handling cause.
[[noreturn]] inline void throwWithCause(const std::exception &cause, const std::string &prefix = {})
{
    // std::throw_with_nested cannot derive from a final class, and would
    // then quietly throw the AppException alone.
    static_assert(!std::is_final_v<AppException>);
    std::throw_with_nested(AppException(prefix + textFormOf(cause)));
}

// The same for a cause held in an exception_ptr (a read's failure carried
// back as a value).
[[noreturn]] inline void throwWithCause(const std::exception_ptr &cause, const std::string &prefix = {})
{
    try {
        std::rethrow_exception(cause);
    } catch (const std::exception &error) {
        throwWithCause(error, prefix);
    }
}

// The text form of a held exception; empty for none.
inline std::string textFormOf(const std::exception_ptr &error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &caught) {
        return textFormOf(caught);
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

// The first error of type Cause among error and the causes nested in it,
// outermost first; nothing when none is one.
template <typename Cause>
std::optional<Cause> causeOf(const std::exception &error)
{
    if (const auto *found = dynamic_cast<const Cause *>(&error))
        return *found;
    try {
        std::rethrow_if_nested(error);
    } catch (const std::exception &inner) {
        return causeOf<Cause>(inner);
    } catch (...) {
    }
    return std::nullopt;
}
