// Feeds the settings file: the bytes are written to a file that
// VELTRA_CONFIG_FILE names, and every setting is read from it. Beyond not
// crashing: a text setting that is read never holds a control character.
#include "platform/errors/failure.h"
#include "platform/setting_table.h"
#include "platform/settings.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

const QString &settingsFile()
{
    static const QString path = [] {
        const QString file = QDir::tempPath() + QStringLiteral("/veltra-fuzz-settings-%1.ini").arg(getpid());
        qputenv("VELTRA_CONFIG_FILE", file.toUtf8());
        for (const Setting *setting : SettingTable::all())
            qunsetenv(setting->environmentVariable);
        return file;
    }();
    return path;
}

void checkText(QString (*read)())
{
    try {
        for (const QChar c : read()) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                std::abort(); // would end up in a request header or address
        }
    } catch (const Failure &) {
    }
}

template <typename Read>
void readQuietly(Read read)
{
    try {
        read();
    } catch (const Failure &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QFile file(settingsFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    file.close();

    checkText(&Settings::serverBaseUrl);
    checkText(&Settings::apiKey);
    checkText(&Settings::connectivityProbeUrl);
    checkText(&Settings::proxyUrl);
    for (const Setting *setting : SettingTable::all()) {
        // A file's path from the input could name a pipe that never ends.
        if (setting->kind != Setting::Kind::CertificateFile)
            readQuietly([setting] { Settings::check(*setting); });
    }
    return 0;
}
