#pragma once

// The line icons the app draws itself, so they look alike on every platform.
enum class IconGlyph {
    Close,
    ArrowBack,
    ErrorOutline,
    Error,
    CheckCircle,
    Person,
    Lock,
    Visibility,
    VisibilityOff,
    ArrowForward,
    Check,
    Warning,
    Timer,
    List,
    StarOutline,
    Send,
    BookmarkOutline,
    MoreVert,
    Clock,
    Assignment,
};
