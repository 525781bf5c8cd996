#pragma once

#include <string>

// One deployment setting: its key in the settings files, the environment
// variable that overrides them, what kind of value it takes (and so how it
// is read and checked), its default and what it is for. The README and the
// man page describe each one; a test holds them to this.
struct Setting final {
    enum class Kind {
        Text,            // required; no control characters (it may become a header)
        ServerAddress,   // required; https, or plain http to a loopback host
        CertificateFile, // optional; a readable PEM file with a certificate
        ProxyAddress,    // optional; an http(s) or socks address, or "direct"
        WholeNumber,     // from 1 to 1,000,000; defaultValue when unset
        Switch,          // on or off; defaultValue (1 on, 0 off) when unset
    };

    const char *key;
    const char *environmentVariable;
    Kind kind;
    int defaultValue; // WholeNumber and Switch only
    const char *purpose;

    bool isRequired() const { return kind == Kind::Text || kind == Kind::ServerAddress; }
    bool hasDefault() const { return kind == Kind::WholeNumber || kind == Kind::Switch; }

    // The default as the documentation writes it: "10", "on"; empty for a
    // setting without one.
    std::string defaultText() const
    {
        if (kind == Kind::WholeNumber)
            return std::to_string(defaultValue);
        if (kind == Kind::Switch)
            return defaultValue != 0 ? "on" : "off";
        return {};
    }
};
