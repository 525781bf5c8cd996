#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QStringList>
#include <QWidget>

// Typing any text into a widget, one key press per character as a keyboard
// sends it; QTest::keyClicks takes Latin-1 only. A character outside the BMP
// goes as one press carrying both halves, a line break as Return.
namespace Typing {

inline QStringList keystrokesOf(const QString &text)
{
    QStringList keys;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        keys << text.mid(i, length);
        i += length - 1;
    }
    return keys;
}

inline void typeKey(QWidget *widget, const QString &character)
{
    const int key = character == u"\n" ? Qt::Key_Return : 0;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, character);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, character);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

inline void typeText(QWidget *widget, const QString &text)
{
    for (const QString &key : keystrokesOf(text))
        typeKey(widget, key);
}

} // namespace Typing
