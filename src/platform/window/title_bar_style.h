#pragma once

// How the window's title bar is drawn.
enum class TitleBarStyle {
    Normal, // the platform's own title bar
    Hidden, // no title bar; the content fills the whole window
};
