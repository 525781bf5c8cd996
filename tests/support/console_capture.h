#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>

// Collects the console lines the app writes while it lives. The database
// thread may write some (opening the file); read them once its reply is in.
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
    static void collect(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        static std::mutex writing;
        const std::lock_guard lock(writing);
        lines() << message;
    }

    QtMessageHandler m_previous;
};
