#pragma once

#include <variant>

struct WindowInitialState {};
// A focus loss to warn about.
struct WindowBlurState {};
// The fourth focus loss: from here on only submitting remains.
struct WindowBlurNoMoreAttempts {};

// The focus guard's states.
using WindowState = std::variant<WindowInitialState, WindowBlurState, WindowBlurNoMoreAttempts>;
