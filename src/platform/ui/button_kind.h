#pragma once

#include <QString>

// Material's two kinds of push button that the screens use. A button says
// which it is in a dynamic property; the app's style draws each kind.
namespace ButtonKind {

inline constexpr const char *Property = "buttonKind";
inline const QString Raised = QStringLiteral("raised");
inline const QString Text = QStringLiteral("text");

} // namespace ButtonKind
