#include "platform/settings.h"

#include "platform/errors/app_exception.h"

#include <QSettings>
#include <QStandardPaths>

QString Settings::serverBaseUrl()
{
    return read("serverBaseUrl", "VELTRA_SERVER_BASE_URL");
}

QString Settings::apiKey()
{
    return read("apiKey", "VELTRA_API_KEY");
}

QString Settings::connectivityProbeUrl()
{
    return read("connectivityProbeUrl", "VELTRA_CONNECTIVITY_PROBE_URL");
}

QString Settings::settingsFilePath()
{
    const QString overridden = qEnvironmentVariable("VELTRA_CONFIG_FILE");
    if (!overridden.isEmpty())
        return overridden;
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + u"/veltra.ini";
}

QString Settings::read(const char *key, const char *environmentVariable)
{
    QString value = qEnvironmentVariable(environmentVariable);
    if (value.isEmpty()) {
        const QSettings file(settingsFilePath(), QSettings::IniFormat);
        value = file.value(QLatin1String(key)).toString();
    }
    if (value.isEmpty()) {
        throw AppException(std::string("Missing setting ") + key + ": set " + environmentVariable + " or add "
                           + key + " to " + settingsFilePath().toStdString());
    }
    return value;
}
