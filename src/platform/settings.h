#pragma once

#include <QString>

// The deployment's settings. Each is read from the settings file in the
// platform's config directory (veltra.ini, key = value) and can be overridden
// by an environment variable. A missing setting is an AppException naming it.
class Settings final {
public:
    static QString serverBaseUrl();        // VELTRA_SERVER_BASE_URL
    static QString apiKey();               // VELTRA_API_KEY; never print it
    static QString connectivityProbeUrl(); // VELTRA_CONNECTIVITY_PROBE_URL

    // The settings file that is read; VELTRA_CONFIG_FILE overrides the default.
    static QString settingsFilePath();

private:
    static QString read(const char *key, const char *environmentVariable);
};
