#include "platform/http/desktop_proxy.h"

#include <QCoro/QCoroProcess>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <chrono>

namespace {

// libproxy's tool, from Debian's libproxy-tools.
constexpr const char *LibproxyTool = "proxy";
// A PAC file or WPAD that does not answer by then counts as no proxy.
constexpr auto AnswerWait = std::chrono::seconds(10);

// A proxy is chosen per scheme, host and port.
std::string originOf(const std::string &url)
{
    const QUrl parsed(QString::fromStdString(url));
    const QString origin = parsed.scheme().toLower() + u"://" + parsed.host().toLower() + u':'
                           + QString::number(parsed.port(-1));
    return origin.toStdString();
}

} // namespace

std::map<std::string, std::string> &DesktopProxy::known()
{
    static std::map<std::string, std::string> proxies;
    return proxies;
}

std::string DesktopProxy::usableProxyOf(const std::string &answer)
{
    // One line per address, proxies separated by blanks, best first.
    const QStringList proxies = QString::fromStdString(answer).split(QRegularExpression(QStringLiteral("\\s+")),
                                                                     Qt::SkipEmptyParts);
    for (QString proxy : proxies) {
        if (proxy.startsWith(u"direct://"))
            return {};
        if (proxy.startsWith(u"socks://"))
            proxy.replace(0, 5, QStringLiteral("socks5"));
        for (const char *scheme : {"http://", "https://", "socks4://", "socks4a://", "socks5://", "socks5h://"}) {
            if (proxy.startsWith(QLatin1String(scheme)))
                return proxy.toStdString();
        }
    }
    return {};
}

QCoro::Task<std::string> DesktopProxy::proxyFor(std::string url)
{
    // Loopback never goes through a proxy (GNOME and KDE leave it out too).
    const QString host = QUrl(QString::fromStdString(url)).host().toLower();
    if (host == u"localhost" || host == u"::1" || host.startsWith(u"127."))
        co_return std::string();
    const std::string origin = originOf(url);
    if (const auto found = known().find(origin); found != known().end()) {
        // A copy: QCoro moves from what co_return is given.
        std::string cached = found->second;
        co_return cached;
    }
    QProcess tool;
    tool.setProgram(QString::fromLatin1(LibproxyTool));
    co_await qCoro(tool).start();
    std::string proxy;
    if (tool.state() == QProcess::Running) {
        tool.write(QByteArray::fromStdString(url + "\n"));
        tool.closeWriteChannel();
        const bool finished = co_await qCoro(tool).waitForFinished(AnswerWait);
        if (finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0)
            proxy = usableProxyOf(tool.readAllStandardOutput().toStdString());
        if (!finished) {
            tool.kill();
            co_await qCoro(tool).waitForFinished(std::chrono::seconds(2));
        }
    }
    known()[origin] = proxy;
    co_return proxy;
}
