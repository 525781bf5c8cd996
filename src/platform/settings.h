#pragma once

#include "platform/setting.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <string>

// The deployment's settings. Each is taken from its environment variable,
// else the user's settings file (veltra.ini in the platform's config
// directory), else the machine's (veltra/veltra.ini in the XDG config
// directories, /etc/xdg on Debian), else its default. A missing or unusable
// setting is an AppException naming it and where it came from. Each
// setting's key, variable, kind and default are written once, in SettingTable.
//
// The file holds one "key = value" line per setting. Blank lines and lines
// starting with '#' or ';' are comments, and a "[General]" line may head the
// file. A value is the text after '=' with the spaces around it trimmed,
// commas and semicolons included; one pair of double quotes around it is
// dropped.
class Settings final {
public:
    // The getters of the settings in SettingTable, each read as its kind says.
    static QString serverBaseUrl();
    static QString apiKey(); // never print it
    static QString connectivityProbeUrl();
    // Empty when unset; a file that cannot be read or holds no certificate
    // is an error naming it.
    static QString serverCaFile();
    // Empty when unset.
    static QString proxyUrl();
    // How many certificates a PEM text holds.
    static int certificatesIn(const QByteArray &pem);

    // Time limits, in whole seconds, and the largest response body taken.
    static int probeTimeoutSeconds();
    static int fetchStallSeconds();
    static int submissionTimeoutSeconds();
    static int maxResponseBodyMiB();
    static int secureStoreTimeoutSeconds();
    static int deliveryRetrySeconds();
    static int deliveryRetryMaxSeconds();

    static bool rememberSignIn();
    static std::size_t maxResponseBodyBytes() { return static_cast<std::size_t>(maxResponseBodyMiB()) << 20; }

    // Reads the setting as its getter does, raising what the getter raises.
    static void check(const Setting &setting);
    // Reads every setting once, in the table's order, so that a set-up
    // mistake shows before any request.
    static void checkAll();

    // The user's settings file; VELTRA_CONFIG_FILE overrides the default.
    static QString settingsFilePath();
    // The machine's settings file, shared by every account: the first
    // veltra/veltra.ini found in the XDG config directories, else the path
    // where the first of them would hold it.
    static QString systemSettingsFilePath();
    // Where the setting's value comes from: the environment variable's name,
    // a settings file's path, or an empty text for its default.
    static QString sourceOf(const Setting &setting);
    static QString sourceOf(const char *key, const char *environmentVariable);

private:
    static QString readText(const Setting &setting);
    static QString readServerAddress(const Setting &setting);
    static QString readCertificateFile(const Setting &setting);
    static QString readProxyAddress(const Setting &setting);
    static int readPositive(const Setting &setting);
    static bool readSwitch(const Setting &setting);
};
