#pragma once

#include <QPalette>

// The app's one look, in one place: the palette and a style over the
// platform's own that draws Material's kinds of button, the outlined fields,
// the cards and the few panels the screens share. Widgets say what they are
// (a button's kind, an object name) and set only the sizes and colours the
// design gives for that one element; everything else comes from here.
//
// A style rather than a style sheet: a sheet puts every widget of the app
// through Qt's style sheet machinery, which costs the first frame about 3 ms.
namespace AppStyle {

// Sets the palette and the style on the application. Idempotent.
void apply();

// The desktop's palette, light, dark or high-contrast, as the app uses it:
// its own blue for selections and links and a hint that reads on the
// palette's fields. Everything else follows the desktop.
QPalette paletteFor(QPalette desktop);

} // namespace AppStyle
