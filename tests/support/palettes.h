/*
 * Builds whole palettes for tests from five colours: dark() and highContrastInverse() supply the
 * colours, fromColours() spreads them over the roles, and byName() picks a palette by its name.
 */
#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

// Desktop palettes students set: a dark one as qt6ct and Adwaita-dark give,
// and a high-contrast inverse one (white on black).
namespace Palettes {

inline QPalette fromColours(QColor window, QColor text, QColor base, QColor button, QColor placeholder)
{
    // Qt derives the roles not set below, and the disabled group, from these two colours.
    QPalette palette(button, window);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, base);
        // Alternate rows take the window's colour: 0x35 against a base of 0x2a in dark(), but
        // black on black in highContrastInverse().
        palette.setColor(group, QPalette::AlternateBase, window);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Button, button);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::BrightText, Qt::white);
        palette.setColor(group, QPalette::PlaceholderText, placeholder);
        palette.setColor(group, QPalette::ToolTipBase, base);
        palette.setColor(group, QPalette::ToolTipText, text);
    }
    // Disabled text is the normal text at half strength: 0xee over a window of 0x35 comes out near
    // 0x91.
    QColor disabled = text;
    disabled.setAlphaF(0.5f);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    palette.setColor(QPalette::Disabled, QPalette::Text, disabled);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    return palette;
}

inline QPalette dark()
{
    return fromColours(QColor(0x35, 0x35, 0x35), QColor(0xee, 0xee, 0xee), QColor(0x2a, 0x2a, 0x2a),
                       QColor(0x45, 0x45, 0x45), QColor(0x80, 0x80, 0x80));
}

inline QPalette highContrastInverse()
{
    return fromColours(Qt::black, Qt::white, Qt::black, QColor(0x20, 0x20, 0x20), QColor(0xb0, 0xb0, 0xb0));
}

// "dark" or "high-contrast": that palette; anything else: none.
inline bool byName(const QString &name, QPalette *palette)
{
    // With an unknown name *palette keeps what the caller had in it.
    if (name == u"dark")
        *palette = dark();
    else if (name == u"high-contrast")
        *palette = highContrastInverse();
    else
        return false;
    return true;
}

} // namespace Palettes
