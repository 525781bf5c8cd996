#include "platform/settings.h"

#include "platform/errors/app_exception.h"
#include "platform/setting_table.h"

#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

namespace {

// The largest number a limit takes: about eleven days, or a terabyte.
constexpr int LargestLimit = 1'000'000;

// Covers the C0 range, DELETE and the C1 range: a tab (0x09) or a line feed (0x0A) is found, while
// a space (0x20) and accented letters pass.
bool holdsControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F))
            return true;
    }
    return false;
}

// A setting's text as written: its environment variable when set, else its
// line in the user's file, else in the machine's. Remembers which (the
// variable's name or the file's path; empty for neither), for messages that
// say where to correct it.
struct WrittenValue {
    QString text;
    QString source;
};

// The value written in the file at path for key, or an empty text.
QString valueInFile(const QString &path, const char *key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF))) // editors on Windows start the file with a byte-order mark
        text.remove(0, 1);

    QString value;
    bool inGeneral = true;
    const QStringList lines = text.split(u'\n');
    for (qsizetype number = 0; number < lines.size(); ++number) {
        const QString line = lines[number].trimmed(); // also drops the '\r' of Windows line ends
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            inGeneral = line.compare(u"[General]", Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 1) {
            throw AppException(std::string("Cannot read ") + path.toStdString() + " line " + std::to_string(number + 1)
                               + ": expected key = value");
        }
        if (!inGeneral || line.left(equals).trimmed() != QLatin1String(key))
            continue;
        value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
    }
    return value;
}

// Emptiness stands for "not set" at each step: an empty variable or an empty value in the user's
// file lets the next source answer. The machine's file is not parsed when an earlier source has a
// value.
WrittenValue readWritten(const char *key, const char *environmentVariable)
{
    const QString fromEnvironment = qEnvironmentVariable(environmentVariable);
    if (!fromEnvironment.isEmpty())
        return {fromEnvironment, QString::fromLatin1(environmentVariable)};
    for (const QString &path : {Settings::settingsFilePath(), Settings::systemSettingsFilePath()}) {
        const QString text = valueInFile(path, key);
        if (!text.isEmpty())
            return {text, path};
    }
    return {};
}

// Loopback as written in the address, not as resolved: a name that a
// hosts file or the school's DNS points at 127.0.0.1 still goes in clear over
// whatever network lies in between when it is changed.
bool isLoopbackHost(const QString &host)
{
    return host == u"127.0.0.1" || host == u"::1" || host.compare(u"localhost", Qt::CaseInsensitive) == 0;
}

} // namespace

QString Settings::serverBaseUrl()
{
    return readServerAddress(SettingTable::ServerBaseUrl);
}

QString Settings::apiKey()
{
    return readText(SettingTable::ApiKey);
}

QString Settings::connectivityProbeUrl()
{
    return readText(SettingTable::ConnectivityProbeUrl);
}

QString Settings::serverCaFile()
{
    return readCertificateFile(SettingTable::ServerCaFile);
}

QString Settings::proxyUrl()
{
    return readProxyAddress(SettingTable::ProxyUrl);
}

int Settings::certificatesIn(const QByteArray &pem)
{
    int count = 0;
    for (qsizetype at = pem.indexOf("-----BEGIN CERTIFICATE-----"); at >= 0;
         at = pem.indexOf("-----BEGIN CERTIFICATE-----", at + 1)) {
        if (pem.indexOf("-----END CERTIFICATE-----", at) < 0)
            break;
        ++count;
    }
    return count;
}

int Settings::probeTimeoutSeconds()
{
    return readPositive(SettingTable::ProbeTimeoutSeconds);
}

int Settings::fetchStallSeconds()
{
    return readPositive(SettingTable::FetchStallSeconds);
}

int Settings::submissionTimeoutSeconds()
{
    return readPositive(SettingTable::SubmissionTimeoutSeconds);
}

int Settings::maxResponseBodyMiB()
{
    return readPositive(SettingTable::MaxResponseBodyMiB);
}

int Settings::deliveryRetrySeconds()
{
    return readPositive(SettingTable::DeliveryRetrySeconds);
}

int Settings::deliveryRetryMaxSeconds()
{
    return readPositive(SettingTable::DeliveryRetryMaxSeconds);
}

int Settings::secureStoreTimeoutSeconds()
{
    return readPositive(SettingTable::SecureStoreTimeoutSeconds);
}

bool Settings::rememberSignIn()
{
    return readSwitch(SettingTable::RememberSignIn);
}

void Settings::check(const Setting &setting)
{
    switch (setting.kind) {
    case Setting::Kind::Text:
        readText(setting);
        return;
    case Setting::Kind::ServerAddress:
        readServerAddress(setting);
        return;
    case Setting::Kind::CertificateFile:
        readCertificateFile(setting);
        return;
    case Setting::Kind::ProxyAddress:
        readProxyAddress(setting);
        return;
    case Setting::Kind::WholeNumber:
        readPositive(setting);
        return;
    case Setting::Kind::Switch:
        readSwitch(setting);
        return;
    }
}

void Settings::checkAll()
{
    for (const Setting *setting : SettingTable::all())
        check(*setting);
}

QString Settings::settingsFilePath()
{
    const QString overridden = qEnvironmentVariable("VELTRA_CONFIG_FILE");
    if (!overridden.isEmpty())
        return overridden;
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + u"/veltra.ini";
}

QString Settings::systemSettingsFilePath()
{
    // The first of the XDG config directories that holds the file wins; the
    // user's own directory comes first in that list and is read separately.
    QStringList directories = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    // Otherwise the user's own directory could be taken for the machine's.
    directories.removeAll(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    // Keeps the list non-empty, which first() below relies on.
    if (directories.isEmpty())
        directories << QStringLiteral("/etc/xdg");
    for (const QString &directory : directories) {
        const QString path = directory + u"/veltra/veltra.ini";
        if (QFile::exists(path))
            return path;
    }
    // This path may not exist. It still serves: reading it yields no value, and the message about
    // a missing setting can name it.
    return directories.first() + u"/veltra/veltra.ini";
}

QString Settings::sourceOf(const Setting &setting)
{
    return sourceOf(setting.key, setting.environmentVariable);
}

// Does not check the value, so it also names the source of one that the getters would reject.
QString Settings::sourceOf(const char *key, const char *environmentVariable)
{
    return readWritten(key, environmentVariable).source;
}

QString Settings::readText(const Setting &setting)
{
    const char *key = setting.key;
    const char *environmentVariable = setting.environmentVariable;
    const WrittenValue written = readWritten(key, environmentVariable);
    const QString &value = written.text;
    if (value.isEmpty()) {
        throw AppException(std::string("Missing setting ") + key + ": set " + environmentVariable + " or add " + key
                           + " to " + settingsFilePath().toStdString() + " or "
                           + systemSettingsFilePath().toStdString());
    }
    // A line break copied along with a key would become a request header of its own.
    // The value is not shown: it may be the API key.
    if (holdsControlCharacter(value)) {
        throw AppException(std::string("Setting ") + key
                           + " holds a control character (a line break or a tab?): correct it in "
                           + written.source.toStdString());
    }
    return value;
}

QString Settings::readServerAddress(const Setting &setting)
{
    const QString value = readText(setting);
    // Every request to it carries the API key, and with the key anyone can
    // read every password hash the API serves: never over plain http on a
    // network. Loopback is for the demo and the tests.
    const QUrl url(value, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool allowed = url.isValid() && !url.host().isEmpty()
                         && (scheme == u"https" || (scheme == u"http" && isLoopbackHost(url.host())));
    if (!allowed) {
        throw AppException(std::string("Setting ") + setting.key
                           + " must be an https address such as https://school.example (plain http only to "
                             "127.0.0.1, ::1 or localhost), so that the API key is never sent in clear, not \""
                           + value.left(80).toStdString() + "\": correct it in " + sourceOf(setting).toStdString());
    }
    return value;
}

QString Settings::readCertificateFile(const Setting &setting)
{
    const WrittenValue written = readWritten(setting.key, setting.environmentVariable);
    const QString &path = written.text;
    if (path.isEmpty())
        return {};
    const std::string key = setting.key;
    const std::string where = ": correct " + key + " in " + written.source.toStdString();
    if (holdsControlCharacter(path))
        throw AppException("Setting " + key + " holds a control character (a line break or a tab?)" + where);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppException("Setting " + key + ": cannot read " + path.toStdString() + " ("
                           + file.errorString().toStdString() + ")" + where);
    }
    // A certificate authority's file is a few kilobytes; a bundle, a few hundred.
    constexpr qint64 LargestCaFile = qint64{16} << 20;
    if (certificatesIn(file.read(LargestCaFile)) == 0) {
        throw AppException("Setting " + key + ": " + path.toStdString()
                           + " holds no certificate (a PEM file with a -----BEGIN CERTIFICATE----- line)" + where);
    }
    return path;
}

QString Settings::readProxyAddress(const Setting &setting)
{
    const WrittenValue written = readWritten(setting.key, setting.environmentVariable);
    const QString &value = written.text;
    if (value.isEmpty() || value.compare(u"direct", Qt::CaseInsensitive) == 0)
        return value;
    const QUrl url(value, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool known = scheme == u"http" || scheme == u"https" || scheme.startsWith(u"socks");
    if (holdsControlCharacter(value) || !url.isValid() || url.host().isEmpty() || !known) {
        throw AppException(std::string("Setting ") + setting.key
                           + " must be a proxy's address such as http://proxy.school.example:3128, or direct for "
                             "none, not \""
                           + value.left(80).toStdString() + "\": correct it in " + written.source.toStdString());
    }
    return value;
}

int Settings::readPositive(const Setting &setting)
{
    const char *key = setting.key;
    const WrittenValue written = readWritten(key, setting.environmentVariable);
    const QString &value = written.text;
    if (value.isEmpty())
        return setting.defaultValue;
    bool isNumber = false;
    const qlonglong number = value.trimmed().toLongLong(&isNumber);
    if (!isNumber || number < 1 || number > LargestLimit) {
        QString shown = value.left(40);
        for (QChar &c : shown) {
            if (c.unicode() < 0x20)
                c = u'?';
        }
        throw AppException(std::string("Setting ") + key + " must be a whole number from 1 to "
                           + std::to_string(LargestLimit) + ", not \"" + shown.toStdString()
                           + (value.size() > shown.size() ? "...\"" : "\"") + ": correct it in "
                           + written.source.toStdString());
    }
    return static_cast<int>(number);
}

bool Settings::readSwitch(const Setting &setting)
{
    const WrittenValue written = readWritten(setting.key, setting.environmentVariable);
    const QString word = written.text.trimmed().toLower();
    if (word.isEmpty())
        return setting.defaultValue != 0;
    if (word == u"on" || word == u"true" || word == u"yes" || word == u"1")
        return true;
    if (word == u"off" || word == u"false" || word == u"no" || word == u"0")
        return false;
    throw AppException(std::string("Setting ") + setting.key + " must be on or off, not \""
                       + word.left(40).toStdString() + "\": correct it in " + written.source.toStdString());
}
