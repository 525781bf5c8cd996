#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QWidget;
class SchoolServerFixture;

// Every screen and dialog a student meets on the road, each put up the way
// the app puts it up: the real screens and dialogs over their real state
// containers, a fresh SQLite file in a temporary directory and the stand-in
// school server. One gallery serves one entry: make a new one for the next.
//
// The clock stands at half past eight on 15 December 2026, half-way through
// the exam (08:00 to 09:00), while the gallery lives.
class ScreenGallery final {
public:
    ScreenGallery();
    ~ScreenGallery();

    ScreenGallery(const ScreenGallery &) = delete;
    ScreenGallery &operator=(const ScreenGallery &) = delete;

    // The entries' names, in the order a student meets them; each is also
    // a fine file name.
    static QStringList names();

    // Puts the named entry up in window (a top-level widget, already shown
    // at its size, with nothing in it yet) and waits until it shows what it
    // should. False, with the reason in error(), when it did not get there.
    bool show(const QString &name, QWidget *window);
    QString error() const { return m_error; }

private:
    std::unique_ptr<SchoolServerFixture> m_fixture;
    QString m_error;
};
