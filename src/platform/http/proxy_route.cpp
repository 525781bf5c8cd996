/*
 * Settles the proxy route in one pass: current() returns at the first source that has a value, and
 * applyTo() later turns the stored kind into the request's proxy fields.
 */
#include "platform/http/proxy_route.h"

#include "platform/setting_table.h"
#include "platform/settings.h"

#include <QtGlobal>

ProxyRoute::ProxyRoute(Kind kind, std::string proxy, std::string source)
    : m_kind(kind), m_proxy(std::move(proxy)), m_source(std::move(source))
{
}

ProxyRoute ProxyRoute::current()
{
    const QString setting = Settings::proxyUrl();
    if (!setting.isEmpty()) {
        const std::string source = std::string(SettingTable::ProxyUrl.key) + " in "
                                   + Settings::sourceOf(SettingTable::ProxyUrl).toStdString();
        // The empty proxy is still a set value in applyTo(), unlike the reset() of the environment
        // route.
        if (setting.compare(u"direct", Qt::CaseInsensitive) == 0)
            return {Kind::Setting, {}, source};
        return {Kind::Setting, setting.toStdString(), source};
    }
    // The names curl itself reads, in its order for an https address.
    for (const char *name : {"https_proxy", "HTTPS_PROXY", "http_proxy", "all_proxy", "ALL_PROXY"}) {
        // A variable set to nothing is skipped like an unset one: with https_proxy empty and only
        // all_proxy filled, all_proxy is named as the source.
        if (!qEnvironmentVariableIsEmpty(name))
            return {Kind::Environment, qEnvironmentVariable(name).toStdString(),
                    std::string("the environment (") + name + ")"};
    }
    return {Kind::Desktop, {}, "the desktop's proxy settings"};
}

void ProxyRoute::applyTo(HttpRequest &request) const
{
    switch (m_kind) {
    case Kind::Setting:
        request.proxy = m_proxy;
        break;
    case Kind::Environment:
        request.proxy.reset();
        break;
    case Kind::Desktop:
        request.proxyFromDesktop = true;
        break;
    }
}
