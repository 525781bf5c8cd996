#pragma once

#include <QCoro/QCoroTask>

#include <map>
#include <string>

// The desktop's proxy for an address (GNOME's or KDE's settings, a PAC file,
// WPAD), as libproxy finds it. libproxy answers synchronously and may fetch
// a PAC file or look for WPAD first, which would hold the window: it is
// asked through its command-line tool, in a process of its own, and its
// answer is kept per scheme, host and port for the rest of the run.
class DesktopProxy final {
public:
    // The proxy's address for url, or "" for none (also for a loopback host,
    // when libproxy cannot be asked, or when it names only proxies curl
    // cannot use). Never fails.
    static QCoro::Task<std::string> proxyFor(std::string url);

    // The first of libproxy's answer lines that curl can use: "" for direct://.
    static std::string usableProxyOf(const std::string &answer);

private:
    static std::map<std::string, std::string> &known();
};
