#pragma once

#include <QString>

// The app's one look, in one place: the palette and one style sheet that
// draw Material's kinds of button, the outlined fields, the cards and the
// few panels the screens share. Widgets say what they are (a button's kind,
// an object name) and set only the sizes and colours the design gives for
// that one element; everything else comes from here.
namespace AppStyle {

// Sets the palette and the style sheet on the application. Idempotent.
void apply();

// The application-wide style sheet, built from the theme's colours.
QString styleSheet();

} // namespace AppStyle
