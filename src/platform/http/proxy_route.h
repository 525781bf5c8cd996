#pragma once

#include "platform/http/http_request.h"

#include <string>

// Which way the probe, the fetches and the submission go, all alike: the
// setting proxyUrl when set (a proxy's address, or "direct" for none), else
// the environment's https_proxy, http_proxy and no_proxy (curl reads them
// itself), else the desktop's proxy settings, PAC and WPAD included, as
// libproxy finds them (see DesktopProxy).
class ProxyRoute final {
public:
    enum class Kind { Setting, Environment, Desktop };

    // The route the settings and the environment give; a proxyUrl that is
    // neither "direct" nor an http(s) or socks address is an AppException
    // naming it.
    static ProxyRoute current();

    Kind kind() const { return m_kind; }
    // For Setting: the proxy's address, or "" for none. For Environment:
    // the variable's, as curl reads it itself.
    const std::string &proxy() const { return m_proxy; }
    // Where the route comes from, for --check: "proxyUrl in VELTRA_PROXY_URL",
    // "the environment (https_proxy)", "the desktop's proxy settings".
    const std::string &source() const { return m_source; }

    // Sets the request up to go this way.
    void applyTo(HttpRequest &request) const;

private:
    ProxyRoute(Kind kind, std::string proxy, std::string source);

    Kind m_kind;
    std::string m_proxy;
    std::string m_source;
};
