#include "platform/window/assistive_technology.h"

#include <QFile>

#include <array>

namespace {

// The kernel keeps the first 15 characters of a program's name.
constexpr std::array Programs{
    u"orca",            // screen reader (GNOME)
    u"onboard",         // on-screen keyboard
    u"florence",        // on-screen keyboard
    u"caribou",         // on-screen keyboard (GNOME)
    u"matchbox-keyboa", // on-screen keyboard
    u"kmag",            // magnifier (KDE)
    u"kmagnifier",      // magnifier (KDE)
    u"magnus",          // magnifier (GNOME)
    u"gnome-magnifier", // magnifier (GNOME)
};

} // namespace

bool AssistiveTechnology::isAssistiveProgram(QStringView processName)
{
    for (const char16_t *program : Programs) {
        if (processName == QStringView(program))
            return true;
    }
    return false;
}

QString AssistiveTechnology::processName(qint64 pid)
{
    if (pid <= 0)
        return {};
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(comm.readAll()).trimmed();
}
