#include "platform/errors/http_error.h"
#include "platform/http/http_client.h"
#include "platform/http/http_redirect.h"
#include "platform/process_services.h"
#include "support/school_server_fixture.h"
#include "support/test_helpers.h"

#include <QTest>

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class TestHttpLimits final : public QObject {
    Q_OBJECT

    ProcessServices m_services; // the HTTP client and the window manager, as start-up owns them

private Q_SLOTS:
    void comparesOrigins_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("same");

        QTest::newRow("same address") << "https://school.example//apis/a"
                                      << "https://school.example/other" << true;
        // 443 is the default port of https, so both addresses name one origin although their texts
        // differ.
        QTest::newRow("scheme's own port written out") << "https://school.example/a"
                                                       << "https://school.example:443/b" << true;
        QTest::newRow("host in capitals") << "https://School.Example/a"
                                          << "https://school.example/b" << true;
        QTest::newRow("https to http") << "https://school.example/a"
                                       << "http://school.example/a" << false;
        QTest::newRow("another port") << "http://127.0.0.1:8080/a"
                                      << "http://127.0.0.1:8081/a" << false;
        QTest::newRow("another host") << "https://school.example/a"
                                      << "https://cdn.example/a" << false;
        // A shared parent domain is not enough: the whole host has to match.
        QTest::newRow("a subdomain") << "https://school.example/a"
                                     << "https://api.school.example/a" << false;
        // What stands before the @ is a user name, so the host here is evil.example. A comparison
        // by prefix would take the two for the same.
        QTest::newRow("user name before the host") << "https://school.example/a"
                                                   << "https://school.example@evil.example/a" << false;
        // Found by fuzzing: a relative redirect comes back with the host
        // spelt another way, which reaches the same server.
        QTest::newRow("IPv6 address written two ways") << "http://[::180:0]/a"
                                                       << "http://[::1.128.0.0]/b" << true;
        // The xn-- form is the ASCII spelling of the same host name, so the two match only once
        // both are brought to one form.
        QTest::newRow("host in other letters and in ASCII") << "https://sch\u00fcle.example/a"
                                                            << "https://xn--schle-mva.example/b" << true;
    }

    void comparesOrigins()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, same);

        // Compared both ways round, so a normalisation applied to just one of the arguments shows
        // up.
        QCOMPARE(HttpRedirect::sameOrigin(first.toStdString(), second.toStdString()), same);
        QCOMPARE(HttpRedirect::sameOrigin(second.toStdString(), first.toStdString()), same);
    }

    // What a redirected request becomes, as the server receives it.
    void followsRedirectsAsCurlDid_data()
    {
        QTest::addColumn<int>("method"); // HttpRequest::Method
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("arrived"); // method, target and body the server got at the end

        // The enum crosses the table as an int, because QFETCH needs the exact type of the column,
        // and is cast back when the request is built.
        const int post = int(HttpRequest::Method::Post);
        // The space at the end is the separator before an empty body: "GET" + " " + "/to" + " " +
        // "".
        QTest::newRow("301 turns POST into GET") << post << 301 << "/to"
                                                 << "GET /to ";
        QTest::newRow("302 turns POST into GET") << post << 302 << "/to"
                                                 << "GET /to ";
        QTest::newRow("303 turns POST into GET") << post << 303 << "/to"
                                                 << "GET /to ";
        QTest::newRow("307 keeps POST and body") << post << 307 << "/to"
                                                 << "POST /to [1]";
        QTest::newRow("308 keeps POST and body") << post << 308 << "/to"
                                                 << "POST /to [1]";
        QTest::newRow("HEAD stays HEAD") << int(HttpRequest::Method::Head) << 303 << "/to"
                                         << "HEAD /to ";
        // Resolved against the folder of /from/here, "to" becomes /from/to and not /to.
        QTest::newRow("relative location") << int(HttpRequest::Method::Get) << 302 << "to"
                                           << "GET /from/to ";
        // By the general rules for relative addresses, a leading double slash would make "apis"
        // the host. Here it has to stay a path on the same server, with both slashes.
        QTest::newRow("double slash kept") << int(HttpRequest::Method::Get) << 301 << "//apis/x"
                                           << "GET //apis/x ";
    }

    void followsRedirectsAsCurlDid()
    {
        QFETCH(int, method);
        QFETCH(int, status);
        QFETCH(QString, location);
        QFETCH(QString, arrived);

        SchoolServerFixture fixture({});
        SchoolServer &server = fixture.server();
        server.redirect("/from/here", status, location.toStdString());
        server.answerWith("/to", 200, "ok", "text/plain");
        server.answerWith("/from/to", 200, "ok", "text/plain");
        server.answerWith("//apis/x", 200, "ok", "text/plain");

        HttpRequest request{HttpRequest::Method(method), server.baseUrl() + "/from/here"};
        // Set for GET and HEAD too, whose expected texts end without a body: it may arrive only
        // where a POST stays a POST.
        request.body = "[1]";
        const HttpResponse response = waitForTask(HttpClient::instance().send(request));

        QCOMPARE(response.status, 200);
        const auto requests = server.requests();
        // The first request and the one it was redirected to; a retry or a further hop would
        // change the count.
        QCOMPARE(requests.size(), std::size_t{2});
        QCOMPARE(qs(requests.back().method + " " + requests.back().target + " " + requests.back().body), arrived);
        // The middle part of the expected text is the target, so "GET /from/to " gives "/from/to".
        // The response has to carry the final address, not the one first asked for.
        QCOMPARE(qs(response.url), qs(server.baseUrl()) + arrived.section(u' ', 1, 1));
    }

    void refusesARedirectToAnotherKindOfAddress()
    {
        SchoolServerFixture fixture({});
        fixture.server().redirect("/from", 302, "file:///etc/passwd");

        // A server's answer must not steer the client to a local file. The exception's name is
        // part of the compared text.
        QCOMPARE(raisedTextOf(HttpClient::instance().get(fixture.server().baseUrl() + "/from")),
                 QStringLiteral("HttpException: A redirect to an address that is neither http nor https"));
    }

    // Found by fuzzing: curl reads an address only up to a NUL, so the key
    // would have gone to the host written before it. No server sends these
    // through the stand-in server's library: the rule is checked directly.
    void refusesARedirectWithControlCharacters_data()
    {
        QTest::addColumn<QByteArray>("location");
        QTest::newRow("NUL before the user name") << QByteArray("http://u\0\0@school.example/x", 27);
        QTest::newRow("line feed") << QByteArray("http://school.example/\nx");
        QTest::newRow("tab") << QByteArray("/x\ty");
        QTest::newRow("delete") << QByteArray("/x\x7fy");
    }

    void refusesARedirectWithControlCharacters()
    {
        QFETCH(QByteArray, location);
        HttpRequest request{HttpRequest::Method::Post, "http://u@school.example/xt"};
        request.originOnlyHeaders = {{"x-api-key", "secret"}};
        HttpResponse response;
        response.status = 301;
        // The conversion goes by size and not up to a NUL, so the control characters reach the
        // check intact.
        response.headers.emplace_back("Location", location.toStdString());

        QVERIFY_THROWS_EXCEPTION(HttpError, HttpRedirect::follow(request, response));
    }
};

QTEST_GUILESS_MAIN(TestHttpLimits)
#include "test_http_limits.moc"
