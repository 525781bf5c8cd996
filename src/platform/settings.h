#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <string>

// The deployment's settings. Each is taken from its environment variable,
// else the user's settings file (veltra.ini in the platform's config
// directory), else the machine's (veltra/veltra.ini in the XDG config
// directories, /etc/xdg on Debian), else its default. A missing or unusable
// setting is an AppException naming it and where it came from.
//
// The file holds one "key = value" line per setting. Blank lines and lines
// starting with '#' or ';' are comments, and a "[General]" line may head the
// file. A value is the text after '=' with the spaces around it trimmed,
// commas and semicolons included; one pair of double quotes around it is
// dropped.
class Settings final {
public:
    static QString serverBaseUrl();        // VELTRA_SERVER_BASE_URL
    static QString apiKey();               // VELTRA_API_KEY; never print it
    static QString connectivityProbeUrl(); // VELTRA_CONNECTIVITY_PROBE_URL
    // A PEM file of certificates trusted for the school's server besides the
    // system's store; empty when unset. A file that cannot be read or holds
    // no certificate is an error naming it.
    static QString serverCaFile(); // VELTRA_SERVER_CA_FILE
    // The proxy every request goes through: an http(s) or socks address, or
    // "direct" for none; empty when unset (see ProxyRoute).
    static QString proxyUrl(); // VELTRA_PROXY_URL
    // How many certificates a PEM text holds.
    static int certificatesIn(const QByteArray &pem);

    // Time limits, in whole seconds, and the largest response body taken.
    static int probeTimeoutSeconds();      // VELTRA_PROBE_TIMEOUT_SECONDS, default 10
    static int fetchStallSeconds();        // VELTRA_FETCH_STALL_SECONDS, default 30
    static int submissionTimeoutSeconds(); // VELTRA_SUBMISSION_TIMEOUT_SECONDS, default 30
    static int maxResponseBodyMiB();       // VELTRA_MAX_RESPONSE_BODY_MIB, default 512
    static int secureStoreTimeoutSeconds(); // VELTRA_SECURE_STORE_TIMEOUT_SECONDS, default 5
    // The background delivery of waiting answers retries after a random wait
    // of up to the first limit, each wait's limit doubling up to the second.
    static int deliveryRetrySeconds();    // VELTRA_DELIVERY_RETRY_SECONDS, default 30
    static int deliveryRetryMaxSeconds(); // VELTRA_DELIVERY_RETRY_MAX_SECONDS, default 300

    // Whether "Remember me" is offered; off on lab machines that many students
    // share under one account. Off, nothing is remembered and what was is forgotten.
    static bool rememberSignIn(); // VELTRA_REMEMBER_SIGN_IN, default on
    static std::size_t maxResponseBodyBytes() { return static_cast<std::size_t>(maxResponseBodyMiB()) << 20; }

    // Reads every setting once, so that a set-up mistake shows before any request.
    static void checkAll();

    // The user's settings file; VELTRA_CONFIG_FILE overrides the default.
    static QString settingsFilePath();
    // The machine's settings file, shared by every account: the first
    // veltra/veltra.ini found in the XDG config directories, else the path
    // where the first of them would hold it.
    static QString systemSettingsFilePath();
    // Where the setting's value comes from: the environment variable's name,
    // a settings file's path, or an empty text for its default.
    static QString sourceOf(const char *key, const char *environmentVariable);

private:
    static QString readText(const char *key, const char *environmentVariable);
    static int readPositive(const char *key, const char *environmentVariable, int defaultValue);
    static bool readSwitch(const char *key, const char *environmentVariable, bool defaultValue);
};
