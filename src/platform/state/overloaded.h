#pragma once

// The handlers of a std::visit, one lambda per alternative of the variant.
// Each takes its alternative by its own type, never auto: an alternative
// that none of them takes then fails to compile.
template <typename... Handlers>
struct Overloaded final : Handlers... {
    using Handlers::operator()...;
};
