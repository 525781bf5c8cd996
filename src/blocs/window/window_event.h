#pragma once

#include <variant>

// The app window lost the focus.
struct WindowBlurEvent {};

// The focus guard's events.
using WindowEvent = std::variant<WindowBlurEvent>;
