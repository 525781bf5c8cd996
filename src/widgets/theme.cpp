#include "widgets/theme.h"

#include "platform/ui/contrast.h"

#include <QLabel>
#include <QPalette>

namespace {

QColor withAlpha(const QColor &colour, int percent)
{
    QColor faded = colour;
    faded.setAlphaF(float(percent / 100.0));
    return faded;
}

} // namespace

namespace Theme {

bool isDark(const QPalette &palette)
{
    return Contrast::luminance(palette.color(QPalette::Active, QPalette::Window))
           < Contrast::luminance(palette.color(QPalette::Active, QPalette::WindowText));
}

QColor raisedButtonFill(bool hovered, bool pressed)
{
    return pressed ? Blue900 : hovered ? Blue800 : Blue700;
}

QColor raisedButtonText()
{
    return Qt::white;
}

QColor disabledFill(const QPalette &palette)
{
    return withAlpha(palette.color(QPalette::Active, QPalette::WindowText), 12);
}

QColor disabledText(const QPalette &palette)
{
    return withAlpha(palette.color(QPalette::Active, QPalette::WindowText), 60);
}

QColor accent(const QPalette &palette)
{
    return isDark(palette) ? Blue200 : Blue800;
}

QColor accentOnTint(const QPalette &palette)
{
    return isDark(palette) ? QColor(0xbb, 0xde, 0xfb) : Blue900;
}

QColor raisedButtonRing(const QPalette &palette)
{
    return isDark(palette) ? Blue200 : Blue900;
}

QColor successIcon(const QPalette &palette)
{
    return isDark(palette) ? QColor(0x81, 0xc7, 0x84) : SuccessGreen;
}

QColor failureIcon(const QPalette &palette)
{
    return isDark(palette) ? QColor(0xe5, 0x73, 0x73) : ErrorRed;
}

QColor mutedIcon(const QPalette &palette)
{
    return isDark(palette) ? Grey400 : Grey600;
}

QColor promptIcon(const QPalette &palette)
{
    return isDark(palette) ? LightBlue300 : LightBlue700;
}

QColor questionListFill(const QPalette &palette)
{
    return isDark(palette) ? palette.color(QPalette::Active, QPalette::Window).lighter(140) : Grey200;
}

QColor fieldError(const QPalette &palette)
{
    return isDark(palette) ? QColor(0xf2, 0xb8, 0xb5) : FieldErrorRed;
}

QColor placeholder(const QPalette &palette)
{
    return Contrast::over(withAlpha(palette.color(QPalette::Active, QPalette::Text), 60),
                          palette.color(QPalette::Active, QPalette::Base));
}

QColor fieldEdge(const QPalette &palette)
{
    return withAlpha(palette.color(QPalette::Active, QPalette::Text), 45);
}

QColor welcomeText(const QPalette &palette)
{
    return isDark(palette) ? palette.color(QPalette::Active, QPalette::WindowText) : QColor(Qt::black);
}

QList<ColourPair> colourPairs(const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const QColor windowText = palette.color(QPalette::Active, QPalette::WindowText);
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    const auto on = [](const QColor &top, const QColor &bottom) { return Contrast::over(top, bottom); };
    const QColor list = questionListFill(palette);
    const QColor snackBar(0x32, 0x32, 0x32);
    QList<ColourPair> pairs{
        {QStringLiteral("page text"), windowText, window, Need::Text},
        {QStringLiteral("typed text in a field"), text, base, Need::Text},
        {QStringLiteral("dialog text"), windowText, base, Need::Text},
        {QStringLiteral("placeholder"), placeholder(palette), base, Need::Text},
        {QStringLiteral("field edge"), on(fieldEdge(palette), base), base, Need::NonText},
        {QStringLiteral("field edge, focused"), Blue, base, Need::NonText},
        {QStringLiteral("field error"), fieldError(palette), window, Need::Text},
        {QStringLiteral("field error edge"), fieldError(palette), base, Need::NonText},
        {QStringLiteral("answer edge"), text, base, Need::NonText},
        {QStringLiteral("welcome heading"), welcomeText(palette), window, Need::LargeText},
        {QStringLiteral("text button"), accent(palette), window, Need::Text},
        {QStringLiteral("text button, hovered"), accentOnTint(palette), on(withAlpha(accent(palette), 8), window),
         Need::Text},
        {QStringLiteral("text button, pressed"), accentOnTint(palette), on(withAlpha(accent(palette), 20), window),
         Need::Text},
        {QStringLiteral("text button in a dialog"), accent(palette), base, Need::Text},
        {QStringLiteral("card icon"), accent(palette), window, Need::NonText},
        {QStringLiteral("card menu and bookmark"), mutedIcon(palette), window, Need::NonText},
        {QStringLiteral("prompt warning icon"), promptIcon(palette), base, Need::NonText},
        {QStringLiteral("warning title"), WarningRed, base, Need::LargeText},
        {QStringLiteral("done icon"), successIcon(palette), base, Need::NonText},
        {QStringLiteral("failed icon"), failureIcon(palette), base, Need::NonText},
        {QStringLiteral("question entry"), windowText, list, Need::Text},
        {QStringLiteral("question entry, current"), windowText, on(withAlpha(Blue, 30), list), Need::Text},
        {QStringLiteral("question entry, focus mark"), accent(palette), list, Need::NonText},
        {QStringLiteral("card menu entry"), text, base, Need::Text},
        {QStringLiteral("card menu entry, selected"), accentOnTint(palette), on(withAlpha(accent(palette), 8), base),
         Need::Text},
        {QStringLiteral("snack bar text"), Qt::white, snackBar, Need::Text},
        {QStringLiteral("snack bar action"), SnackBarAction, snackBar, Need::Text},
        {QStringLiteral("saving problem band"), WarningBandText, WarningBand, Need::Text},
    };
    for (const bool hovered : {false, true}) {
        for (const bool pressed : {false, true}) {
            pairs.append({QStringLiteral("raised button%1%2")
                              .arg(hovered ? QStringLiteral(", hovered") : QString(),
                                   pressed ? QStringLiteral(", pressed") : QString()),
                          raisedButtonText(), raisedButtonFill(hovered, pressed), Need::Text});
        }
    }
    pairs.append({QStringLiteral("raised button's focus ring"), raisedButtonRing(palette), window, Need::NonText});
    const QColor disabled = on(disabledFill(palette), window);
    pairs.append({QStringLiteral("disabled button (\"Submitted\")"), on(disabledText(palette), disabled), disabled,
                  Need::NonText});
    return pairs;
}

} // namespace Theme

QLabel *createIconLabel(IconGlyph glyph, const QColor &color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFixedSize(size, size);
    label->setPixmap(AppIcons::icon(glyph, color).pixmap(QSize(size, size), parent->devicePixelRatioF()));
    return label;
}
