#include "platform/errors/failure.h"
#include "platform/http/desktop_proxy.h"
#include "platform/http/http_client.h"
#include "platform/http/proxy_route.h"
#include "platform/process_services.h"
#include "support/school_server_fixture.h"
#include "support/test_helpers.h"

#include <QTest>

#include <memory>

class TestHttpClient final : public QObject {
    Q_OBJECT

    ProcessServices m_services; // the HTTP client and the window manager, as start-up owns them

private Q_SLOTS:
    // libproxy's answer, one line of blank-separated proxies, best first.
    void takesTheFirstProxyCurlCanUse_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("proxy"); // "" for none

        QTest::newRow("direct") << "direct://\n"
                                << "";
        QTest::newRow("an http proxy") << "http://proxy.school.example:3128\n"
                                       << "http://proxy.school.example:3128";
        QTest::newRow("the first of two") << "http://a:1 http://b:2\n"
                                          << "http://a:1";
        QTest::newRow("socks means socks5") << "socks://gate:1080\n"
                                            << "socks5://gate:1080";
        QTest::newRow("an unknown kind skipped") << "wpad://x http://b:2\n"
                                                 << "http://b:2";
        QTest::newRow("direct first wins") << "direct:// http://b:2\n"
                                           << "";
        QTest::newRow("nothing") << ""
                                 << "";
    }

    void takesTheFirstProxyCurlCanUse()
    {
        QFETCH(QString, answer);
        QFETCH(QString, proxy);
        QCOMPARE(qs(DesktopProxy::usableProxyOf(answer.toStdString())), proxy);
    }

    // Which way the requests go: the setting, else the environment, else the desktop.
    void choosesTheProxyRoute_data()
    {
        QTest::addColumn<QString>("proxyUrl");   // "" for unset
        QTest::addColumn<QString>("httpsProxy"); // "" for unset
        QTest::addColumn<QString>("route");      // "<proxy set on the request> from <source>", or the error

        QTest::newRow("proxyUrl") << "http://p:3128"
                                  << ""
                                  << "http://p:3128 from proxyUrl in VELTRA_PROXY_URL";
        QTest::newRow("proxyUrl over the environment") << "http://p:3128"
                                                       << "http://e:1"
                                                       << "http://p:3128 from proxyUrl in VELTRA_PROXY_URL";
        QTest::newRow("direct") << "direct"
                                << "http://e:1"
                                << "none from proxyUrl in VELTRA_PROXY_URL";
        QTest::newRow("the environment") << ""
                                         << "http://e:1"
                                         << "curl's from the environment (https_proxy)";
        QTest::newRow("the desktop") << ""
                                     << ""
                                     << "the desktop's from the desktop's proxy settings";
        QTest::newRow("not an address")
            << "proxy.school.example:3128"
            << ""
            << "Exception: Setting proxyUrl must be a proxy's address such as http://proxy.school.example:3128, or "
               "direct for none, not \"proxy.school.example:3128\": correct it in VELTRA_PROXY_URL";
    }

    void choosesTheProxyRoute()
    {
        QFETCH(QString, proxyUrl);
        QFETCH(QString, httpsProxy);
        QFETCH(QString, route);
        const auto restore = qScopeGuard([] {
            qunsetenv("VELTRA_PROXY_URL");
            qunsetenv("https_proxy");
        });
        for (const char *name : {"HTTPS_PROXY", "http_proxy", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
        if (!proxyUrl.isEmpty())
            qputenv("VELTRA_PROXY_URL", proxyUrl.toUtf8());
        if (!httpsProxy.isEmpty())
            qputenv("https_proxy", httpsProxy.toUtf8());

        QString chosen;
        try {
            const ProxyRoute current = ProxyRoute::current();
            HttpRequest request;
            current.applyTo(request);
            const QString proxy = request.proxyFromDesktop ? QStringLiteral("the desktop's")
                                  : !request.proxy         ? QStringLiteral("curl's")
                                  : request.proxy->empty() ? QStringLiteral("none")
                                                           : qs(*request.proxy);
            chosen = proxy + QStringLiteral(" from ") + qs(current.source());
        } catch (const Failure &error) {
            chosen = qs(error.textForm());
        }
        QCOMPARE(chosen, route);
    }

    void decodesTheBodyByItsCharset_data()
    {
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");

        QTest::newRow("UTF-8 named") << "application/json; charset=UTF-8" << QByteArray("Jos\xc3\xa9") << "José";
        QTest::newRow("UTF-8 quoted, spaced") << "text/plain;charset = \"utf-8\"" << QByteArray("\xc3\xa9") << "é";
        QTest::newRow("Latin-1 named") << "application/json; charset=ISO-8859-1" << QByteArray("Jos\xe9") << "José";
        QTest::newRow("ASCII named") << "application/json; charset=us-ascii" << QByteArray("plain") << "plain";
        QTest::newRow("no charset: UTF-8") << "application/json" << QByteArray("\xc3\xa9") << "é";
        QTest::newRow("no content type: UTF-8") << "" << QByteArray("[]") << "[]";
        QTest::newRow("invalid UTF-8 named") << "application/json; charset=utf-8" << QByteArray("Jos\xe9")
                                             << "HttpException: The response body is not valid UTF-8";
        QTest::newRow("invalid ASCII named") << "text/plain; charset=US-ASCII" << QByteArray("Jos\xc3\xa9")
                                             << "HttpException: The response body holds bytes that are not US-ASCII";
        QTest::newRow("invalid, no charset")
            << "application/json" << QByteArray("\xff") << "HttpException: The response body is not valid UTF-8";
    }

    void decodesTheBodyByItsCharset()
    {
        QFETCH(QString, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        // No server is involved: text() decodes from the stored header and body alone.
        HttpResponse response{200, {{"content-type", contentType.toStdString()}}, body.toStdString()};
        QString text;
        // Rows that should fail keep the error's text in the same column as decoded text, so one
        // comparison serves both kinds and an unexpected error shows its message.
        try {
            text = qs(response.text());
        } catch (const Failure &error) {
            text = qs(error.textForm());
        }
        QCOMPARE(text, expected);
    }

    void sendsThePathAsWrittenAndFollowsRedirects()
    {
        SchoolServerFixture fixture({});
        SchoolServer &server = fixture.server();
        // Only the address with both slashes gets this answer, so a client that merged them would
        // not receive the body checked below.
        server.answerWith("//double/slash", 200, "ok", "text/plain");
        // Builds the chain /hop1 to /hop7 with six redirects. Starting at /hop2 uses five of them
        // and starting at /hop1 all six, so one chain tests both sides of the limit.
        for (int hop = 1; hop <= 6; ++hop)
            server.redirect("/hop" + std::to_string(hop), 302, "/hop" + std::to_string(hop + 1));
        server.answerWith("/hop7", 200, "arrived", "text/plain");

        HttpResponse response = waitForTask(HttpClient::instance().get(server.baseUrl() + "//double/slash"));
        QCOMPARE(response.status, 200);
        QCOMPARE(qs(response.body), QStringLiteral("ok"));
        QCOMPARE(qs(server.requests().back().target), QStringLiteral("//double/slash"));

        // Five redirects in a row are followed; the sixth is one too many.
        response = waitForTask(HttpClient::instance().get(server.baseUrl() + "/hop2"));
        QCOMPARE(qs(response.body), QStringLiteral("arrived"));
        // The header is the one of the last response in the chain, not of a redirect on the way.
        QCOMPARE(qs(response.header("content-type")), QStringLiteral("text/plain"));
        QVERIFY(raisedTextOf(HttpClient::instance().get(server.baseUrl() + "/hop1")).startsWith(u"HttpException:"));
    }

    void postsWithHeadersAndReportsConnectionFailures()
    {
        SchoolServerFixture fixture({});
        SchoolServer &server = fixture.server();
        const std::string address = server.baseUrl() + std::string(SchoolServer::SubmissionPath);
        HttpResponse response = waitForTask(
            HttpClient::instance().post(address, {{"x-api-key", std::string(SchoolServer::DefaultApiKey)}}, "[]"));
        QCOMPARE(response.status, 200);
        QCOMPARE(server.submissions(), std::vector<std::string>{"[]"});

        // Requests at once share the loop; each completes its own coroutine.
        auto first = HttpClient::instance().head(server.baseUrl() + "/probe");
        auto second = HttpClient::instance().get(server.baseUrl() + "/nowhere");
        QCOMPARE(waitForTask(std::move(second)).status, 404);
        QCOMPARE(waitForTask(std::move(first)).status, 200);

        const std::string closed = server.baseUrl();
        server.stop();
        QVERIFY(
            raisedTextOf(HttpClient::instance().get(closed + "/probe")).startsWith(u"HttpException: Couldn't connect"));
    }

    void heldRequestsGoOutOnlyAtTheRelease()
    {
        SchoolServerFixture fixture({});
        SchoolServer &server = fixture.server();
        server.answerWith("/held", 200, "out", "text/plain");

        // Has to precede get(): the hold catches requests made after it.
        HttpClient::instance().holdRequests();
        auto held = HttpClient::instance().get(server.baseUrl() + "/held");
        // A whole round trip of a client that is not held, on the same loop,
        // goes by without the held request.
        HttpClient other;
        QCOMPARE(waitForTask(other.head(server.baseUrl() + "/probe")).status, 200);
        QVERIFY(!held.isReady());
        // The one request logged is the other client's probe, so the hold belongs to a single
        // client and not to the process.
        QCOMPARE(server.requests().size(), std::size_t{1});

        // Must come before the wait below, which could not finish while the request is held.
        HttpClient::instance().releaseRequests();
        QCOMPARE(qs(waitForTask(std::move(held)).body), QStringLiteral("out"));
        QCOMPARE(qs(server.requests().back().target), QStringLiteral("/held"));
    }

    void requestsStillWaitingFailWhenTheClientGoes_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("in flight to a stalled server") << false;
        QTest::newRow("held, not yet sent") << true;
    }

    void requestsStillWaitingFailWhenTheClientGoes()
    {
        QFETCH(bool, held);
        SchoolServerFixture fixture({});
        // The server logs this request but gives no answer, which keeps it open until the client
        // goes.
        fixture.server().stall("/stalled");
        auto client = std::make_unique<HttpClient>();
        if (held)
            client->holdRequests();
        auto request = client->get(fixture.server().baseUrl() + "/stalled");
        // Waits until the server has the request. Without this the client could be destroyed
        // before anything was sent, and the row would not cover a request in flight.
        if (!held)
            QTRY_COMPARE(fixture.server().requests().size(), std::size_t{1});
        // The task outlives its client here, so the destructor has to finish it with an error
        // rather than leave it waiting for good.
        client.reset();
        // Finished at once, with nothing left for the loop to do.
        QVERIFY(request.isReady());
        QCOMPARE(raisedTextOf(std::move(request)),
                 QStringLiteral("HttpException: The request was cancelled: the application is closing"));
    }
};

QTEST_GUILESS_MAIN(TestHttpClient)
#include "test_http_client.moc"
