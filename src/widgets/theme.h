#pragma once

#include "platform/ui/app_icons.h"

#include <QColor>
#include <QList>

class QLabel;
class QPalette;
class QWidget;

// The colours the screens share. They are the material palette's shades;
// the plain names are its 500 shades, the others say which shade they are.
namespace Theme {

inline const QColor Blue(0x21, 0x96, 0xf3);
// Darker shades of the blue: the raised buttons and their hover, press and
// focus, and blue text and icons on a light window, where the 500 shade
// gives white text 3.1:1 and grey text 2.7:1.
inline const QColor Blue700(0x19, 0x76, 0xd2);
inline const QColor Blue800(0x15, 0x65, 0xc0);
inline const QColor Blue900(0x0d, 0x47, 0xa1);
// A light shade, for blue text and icons on a dark window.
inline const QColor Blue200(0x90, 0xca, 0xf9);
inline const QColor LightBlue(0x03, 0xa9, 0xf4);
inline const QColor LightBlue700(0x02, 0x88, 0xd1);
inline const QColor LightBlue300(0x4f, 0xc3, 0xf7);
inline const QColor Grey(0x9e, 0x9e, 0x9e);
inline const QColor Grey600(0x75, 0x75, 0x75);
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

// Colours that depend on the palette the desktop gives: the app's own
// surfaces follow it (a dark or high-contrast palette keeps its dark fields
// and light text), and the app's blues and greys take a shade that reads on
// its window. They read the palette's active colours: a disabled widget's
// palette gives its faded ones, and the app fades its own.

// Whether palette is a dark one: its window darker than its text.
bool isDark(const QPalette &palette);

// Raised buttons: white text on a blue the white reads on.
QColor raisedButtonFill(bool hovered, bool pressed);
QColor raisedButtonText();
// A disabled button ("Submitted"): a faint fill and a muted text that
// still reads.
QColor disabledFill(const QPalette &palette);
QColor disabledText(const QPalette &palette);
// Blue text and icons on the window: text buttons, links, the cards' icons;
// and the deeper shade a text button's text takes on its hover and press tint.
QColor accent(const QPalette &palette);
QColor accentOnTint(const QPalette &palette);
// The ring round a focused raised button, on the window.
QColor raisedButtonRing(const QPalette &palette);
// The outcome icons of the progress dialogs: done, or failed.
QColor successIcon(const QPalette &palette);
QColor failureIcon(const QPalette &palette);
// The grey icons of the cards: bookmark, menu.
QColor mutedIcon(const QPalette &palette);
// The dialogs' light-blue warning icon.
QColor promptIcon(const QPalette &palette);
// The exam page's question list, and its entries' text.
QColor questionListFill(const QPalette &palette);
// A refused field's message and edge.
QColor fieldError(const QPalette &palette);
// The hint in an empty field.
QColor placeholder(const QPalette &palette);
// A field's edge at rest.
QColor fieldEdge(const QPalette &palette);
// The large "Welcome to Veltra!": black on a light window.
QColor welcomeText(const QPalette &palette);

// What a colour pair must reach: text 4.5:1; large text (24 px, 18.7 px
// bold) and the parts of controls 3:1.
enum class Need { Text, LargeText, NonText };

// One colour drawn on another, both opaque, as the app draws them.
struct ColourPair {
    QString what;
    QColor foreground;
    QColor background;
    Need need;
};

// Every pair of colours the app draws text or a control's part in, under
// palette: its own colours and the palette's where it draws on its own
// surfaces.
QList<ColourPair> colourPairs(const QPalette &palette);

} // namespace Theme

// A label showing glyph in color, size pixels square, as the cards draw
// their small icons.
QLabel *createIconLabel(IconGlyph glyph, const QColor &color, int size, QWidget *parent);
