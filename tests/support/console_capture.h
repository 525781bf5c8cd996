/*
 * Routes Qt messages of every type into one static list while an object lives, instead of to the
 * earlier handler.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the console lines the app writes while it lives.
class ConsoleCapture final {
public:
    // Clears what an earlier capture left, since the static list outlives each object.
    ConsoleCapture() : m_previous(qInstallMessageHandler(&ConsoleCapture::collect)) { lines().clear(); }
    ~ConsoleCapture() { qInstallMessageHandler(m_previous); }
    ConsoleCapture(const ConsoleCapture &) = delete;
    ConsoleCapture &operator=(const ConsoleCapture &) = delete;

    static QStringList &lines()
    {
        static QStringList collected;
        return collected;
    }

private:
    static void collect(QtMsgType, const QMessageLogContext &, const QString &message) { lines() << message; }

    QtMessageHandler m_previous;
};
