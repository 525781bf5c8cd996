#pragma once

#include <QString>
#include <QWidget>

// Says a short text to screen readers where nothing takes the keyboard: the
// outcome of a sync or a submission, the time left. This Qt has no
// accessibility announcement, and it drops alert events on their way to
// AT-SPI; what Orca reads out by itself is a notification that appears. So
// each window holds one notice, one pixel and unpainted, that appears anew
// with each text: AT-SPI carries "showing" for an object of role
// notification, named by the text.
class SpokenNotice final : public QWidget {
    Q_OBJECT

public:
    // Says text through the notice of within's window (made on first use).
    // Nothing happens without a widget or for an empty text.
    static void say(QWidget *within, const QString &text);

    // Says text as speaker shows: now when it is shown, else when it next
    // appears (a dialog's content is filled before the dialog opens). A
    // later text for the same speaker replaces one still waiting.
    static void sayAsShown(QWidget *speaker, const QString &text);

    // The window's notice, or null when nothing was said in it yet.
    static SpokenNotice *of(const QWidget *within);

    // The last text said.
    QString text() const { return accessibleName(); }

private:
    explicit SpokenNotice(QWidget *window);
};
