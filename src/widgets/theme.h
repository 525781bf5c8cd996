#pragma once

#include "platform/ui/app_icons.h"

#include <QColor>

class QLabel;
class QWidget;

// The colours the screens share. They are the material palette's shades;
// the plain names are its 500 shades, the others say which shade they are.
namespace Theme {

inline const QColor Blue(0x21, 0x96, 0xf3);
// Darker shades of the blue, for a raised button hovered, pressed, focused.
inline const QColor Blue600(0x1e, 0x88, 0xe5);
inline const QColor Blue700(0x19, 0x76, 0xd2);
inline const QColor Blue900(0x0d, 0x47, 0xa1);
inline const QColor LightBlue(0x03, 0xa9, 0xf4);
inline const QColor Grey(0x9e, 0x9e, 0x9e);
inline const QColor Grey400(0xbd, 0xbd, 0xbd);
inline const QColor Grey300(0xe0, 0xe0, 0xe0);
inline const QColor Grey200(0xee, 0xee, 0xee);
// The titles and icons of the exam warnings.
inline const QColor WarningRed(0xf4, 0x43, 0x36);
// The outcome icons of the progress dialogs: done, or failed.
inline const QColor SuccessGreen(46, 125, 50);
inline const QColor ErrorRed(198, 40, 40);
// A field's frame and message when its input is refused.
inline const QColor FieldErrorRed(0xb3, 0x26, 0x1e);
// The snack bar's action, light blue on its dark bar.
inline const QColor SnackBarAction(0x90, 0xca, 0xf9);
// The amber band that says answers could not be saved: fill, text, lower edge.
inline const QColor WarningBand(0xff, 0xf3, 0xcd);
inline const QColor WarningBandText(0x5c, 0x3c, 0x00);
inline const QColor WarningBandEdge(0xd3, 0x9e, 0x00);

} // namespace Theme

// A label showing glyph in color, size pixels square, as the cards draw
// their small icons.
QLabel *createIconLabel(IconGlyph glyph, const QColor &color, int size, QWidget *parent);
