#include "platform/errors/failure.h"
#include "platform/http/http_client.h"
#include "platform/process_services.h"
#include "support/school_server_fixture.h"
#include "support/test_helpers.h"

#include <QTest>

#include <memory>

class TestHttpClient final : public QObject {
    Q_OBJECT

    ProcessServices m_services; // the HTTP client and the window manager, as start-up owns them

private Q_SLOTS:
    void decodesTheBodyByItsCharset_data()
    {
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");

        QTest::newRow("UTF-8 named") << "application/json; charset=UTF-8" << QByteArray("Jos\xc3\xa9") << "José";
        QTest::newRow("UTF-8 quoted, spaced") << "text/plain;charset = \"utf-8\"" << QByteArray("\xc3\xa9") << "é";
        // In Latin-1 the byte 0xE9 alone is é. The same bytes under a UTF-8 label further down
        // must raise an error instead of being guessed at.
        QTest::newRow("Latin-1 named") << "application/json; charset=ISO-8859-1" << QByteArray("Jos\xe9")
                                       << "José";
        QTest::newRow("ASCII named") << "application/json; charset=us-ascii" << QByteArray("plain") << "plain";
        QTest::newRow("no charset: UTF-8") << "application/json" << QByteArray("\xc3\xa9") << "é";
        QTest::newRow("no content type: UTF-8") << "" << QByteArray("[]") << "[]";
        QTest::newRow("invalid UTF-8 named") << "application/json; charset=utf-8" << QByteArray("Jos\xe9")
                                             << "HttpException: The response body is not valid UTF-8";
        // ASCII ends at 0x7F, so the bytes are refused although they would be valid UTF-8. The
        // label in the header decides.
        QTest::newRow("invalid ASCII named") << "text/plain; charset=US-ASCII" << QByteArray("Jos\xc3\xa9")
                                             << "HttpException: The response body holds bytes that are not US-ASCII";
        QTest::newRow("invalid, no charset") << "application/json" << QByteArray("\xff")
                                             << "HttpException: The response body is not valid UTF-8";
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
        HttpResponse response = waitForTask(HttpClient::instance().post(
            address, {{"x-api-key", std::string(SchoolServer::DefaultApiKey)}}, "[]"));
        QCOMPARE(response.status, 200);
        QCOMPARE(server.submissions(), std::vector<std::string>{"[]"});

        // Requests at once share the loop; each completes its own coroutine.
        auto first = HttpClient::instance().head(server.baseUrl() + "/probe");
        auto second = HttpClient::instance().get(server.baseUrl() + "/nowhere");
        // Awaited in the reverse of the order they were started in. The different statuses, 404
        // and 200, show that each task got its own answer.
        QCOMPARE(waitForTask(std::move(second)).status, 404);
        QCOMPARE(waitForTask(std::move(first)).status, 200);

        // The address is copied while the server runs, then used once nobody listens there.
        const std::string closed = server.baseUrl();
        server.stop();
        QVERIFY(raisedTextOf(HttpClient::instance().get(closed + "/probe")).startsWith(u"HttpException: Couldn't connect"));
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
