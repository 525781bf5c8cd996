/*
 * Runs a SchoolServer on a loopback port and checks, over plain sockets, how it answers paths,
 * methods, keys, submissions and deliberately awkward replies. Before a test, init writes one
 * small body per table into a fresh directory, starts the server from it and keeps the port;
 * cleanup takes both down again. A test typically sets a behaviour on m_server, sends a request
 * through exchange or readAtMost, then compares the Reply or the server's own record of requests
 * and submissions. Where a client has to hang, it runs on a second thread, and the test stops the
 * server before joining that thread. The last two tests leave the server alone and examine what
 * SchoolDataGenerator::demo produces for a given time.
 */
#include "school_data_generator.h"
#include "school_server.h"
#include "support/test_helpers.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <crypt.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

namespace {

// Shared by the fixture's server and the client helpers, so they must agree on it. It needs
// lower-case letters: one row sends it in upper case and expects a refusal, which would mean
// nothing if both spellings were equal.
const std::string Key = "key-12345678";

// One HTTP/1.1 exchange over a plain socket, so the request line carries the
// target exactly as written, double slash included.
struct Reply {
    bool answered = false; // false: the connection ended with no byte received
    int status = 0;
    std::map<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    // The lookup is exact, so the name must be given in lower case, as exchange stores it. A
    // missing header gives an empty array, the same as a header with an empty value; tests use
    // that to check that a header was not sent.
    QByteArray header(const QByteArray &name) const
    {
        const auto found = headers.find(name);
        return found == headers.end() ? QByteArray() : found->second;
    }
};

// Sends one request and reads until the server closes. An apiKey of nullopt leaves the x-api-key
// header out, while an empty string sends it with no value; the two are separate test cases. A
// refused connection gives the default Reply, with answered false and status 0.
Reply exchange(int port, const std::string &method, const std::string &target, const std::optional<std::string> &apiKey,
               const std::string &body = {}, const std::string &headerLines = {})
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    timeval limit{30, 0}; // a broken server fails the test instead of hanging it
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Reply reply;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return reply;
    }

    // Asking for the connection to be closed is what lets the read loop below find the end of the
    // answer: it does not look at Content-Length or chunk sizes, it waits for the end of the
    // stream.
    std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port)
                          + "\r\nConnection: close\r\n";
    if (apiKey)
        request += "x-api-key: " + *apiKey + "\r\n";
    // Inserted as given, so a caller must end each extra header with its own CRLF, as in
    // "Accept-Encoding: gzip\r\n"; otherwise it would run into the next header or the blank line.
    request += headerLines;
    // The length is counted in bytes of the UTF-8 string, so "ñ" counts as two. With an empty body
    // neither header is sent.
    if (!body.empty())
        request += "Content-Type: application/json; charset=UTF-8\r\nContent-Length: " + std::to_string(body.size())
                   + "\r\n";
    request += "\r\n" + body;
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);

    QByteArray raw;
    char buffer[65536];
    // recv gives 0 when the server closes and -1 on an error or when the 30-second limit passes.
    // Both end the loop, and what came until then is still parsed.
    for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        raw.append(buffer, got);
    ::close(fd);

    const qsizetype headEnd = raw.indexOf("\r\n\r\n");
    // Without the blank line that ends the headers there is nothing to parse, so the reply stays
    // unanswered. This is the case a stalled request ends in once the server drops it.
    if (headEnd < 0)
        return reply;
    reply.answered = true;
    // Splitting at the line feed leaves a carriage return at the end of the header lines;
    // trimmed() removes it from the values below.
    const QList<QByteArray> lines = raw.left(headEnd).split('\n');
    // From "HTTP/1.1 404 Not Found" the second word gives 404. A status line without a second word
    // gives 0, which no test expects.
    reply.status = lines.first().split(' ').value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        reply.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    // The body is kept as it came over the wire. Gzip is not unpacked and chunk framing is not
    // removed, so tests can examine both.
    reply.body = raw.mid(headEnd + 4);
    return reply;
}

// Reads the answer to a GET until limit bytes came or the connection ended,
// then hangs up. pause, when given, slows the reading down.
QByteArray readAtMost(int port, const std::string &target, std::size_t limit,
                      std::chrono::milliseconds pause = std::chrono::milliseconds(0))
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    timeval timeLimit{30, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeLimit, sizeof timeLimit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QByteArray raw;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
        // The key is included because the targets read this way are tables, which answer 401
        // without it.
        const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nx-api-key: " + Key
                                    + "\r\nConnection: close\r\n\r\n";
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        char buffer[65536];
        while (static_cast<std::size_t>(raw.size()) < limit) {
            // Asking for no more than what is left keeps the total from passing limit, so a caller
            // can compare the size received with the limit exactly.
            const ssize_t got = ::recv(fd, buffer, std::min<std::size_t>(sizeof buffer, limit - raw.size()), 0);
            if (got <= 0)
                break;
            raw.append(buffer, got);
            if (pause.count() > 0)
                std::this_thread::sleep_for(pause);
        }
    }
    ::close(fd);
    // Holds the status line and headers as well as the body, unlike Reply::body, and these count
    // towards limit. It is empty if the connection could not be made.
    return raw;
}

// For "users" this gives [{"id":1,"table":"users"}]. The name goes in unescaped, so it must not
// hold quotes or backslashes.
std::string bodyOf(const std::string &table)
{
    return R"([{"id":1,"table":")" + table + R"("}])";
}

// Gives the tables different contents, so an answer taken from the wrong table fails the
// comparison instead of passing by chance.
std::map<std::string, std::string> distinctBodies()
{
    std::map<std::string, std::string> bodies;
    for (const std::string &table : SchoolDataGenerator::tables())
        bodies[table] = bodyOf(table);
    return bodies;
}

// A table missing from the map throws std::out_of_range. Text that is not a JSON array becomes an
// empty array, so loops over it simply run zero times; callers need a check after the loop that
// something was found.
QJsonArray tableOf(const std::map<std::string, std::string> &bodies, const std::string &table)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(bodies.at(table))).array();
}

// ISO text without an offset is read as local time. Text that does not parse gives an invalid
// QDateTime, which the caller has to check for.
QDateTime localDateTime(const QJsonValue &text)
{
    return QDateTime::fromString(text.toString(), Qt::ISODate);
}

QStringList qsList(const std::vector<std::string> &texts)
{
    QStringList list;
    for (const std::string &text : texts)
        list << qs(text);
    return list;
}

// Generated at the first call and kept for the whole run, so the data rows share one set of
// accounts. Its times belong to the moment of that first call; a test that depends on the time
// must call the generator itself.
const std::map<std::string, std::string> &demoSchool()
{
    static const auto bodies = SchoolDataGenerator::demo(std::time(nullptr));
    return bodies;
}

} // namespace

// Qt Test calls init and cleanup around each data row as well as around each test without rows, so
// overrides, recorded requests and submissions do not carry over from one row to the next.
class TestSchoolServer final : public QObject {
    Q_OBJECT

private:
    // Declared before the server so that, if cleanup did not run, members destroyed in reverse
    // order would still take the server down before its directory.
    std::unique_ptr<QTemporaryDir> m_dataDir;
    std::unique_ptr<SchoolServer> m_server;
    // The port start() returned in init. It remains set after the server stops, which lets a test
    // connect to the dead port or start again on it.
    int m_port = 0;

    Reply get(const std::string &target, const std::optional<std::string> &apiKey = Key)
    {
        return exchange(m_port, "GET", target, apiKey);
    }

    // Tests poll this to learn that a request from another thread has reached the server. Targets
    // are compared as sent, so a percent-encoded spelling does not match the plain one.
    bool sawTarget(const std::string &target) const
    {
        for (const auto &request : m_server->requests())
            if (request.target == target)
                return true;
        return false;
    }

private Q_SLOTS:
    // The order matters: the tables must be on disk before fromDirectory is pointed at them, and
    // the port is known only once the server has started.
    void init()
    {
        m_dataDir = std::make_unique<QTemporaryDir>();
        SchoolDataGenerator::writeTables(distinctBodies(), m_dataDir->path().toStdString());
        m_server = SchoolServer::fromDirectory(m_dataDir->path().toStdString(), Key);
        m_port = m_server->start();
    }

    // The server goes first because it writes submissions.jsonl into this directory, which is
    // deleted with its contents when the QTemporaryDir is destroyed.
    void cleanup()
    {
        m_server.reset();
        m_dataDir.reset();
    }

    // The paths are written out here instead of being taken from endpointOf, so the test can check
    // that function against them too.
    void servesEachTableAtItsPath_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("path");

        QTest::newRow("users") << "users"
                               << "//apis/api_users/get_all";
        QTest::newRow("students") << "students"
                                  << "//apis/api_students/get_all";
        QTest::newRow("enrolments") << "class_list_students"
                                    << "//apis/api_class_list_students/get_all";
        QTest::newRow("classes") << "class_list"
                                 << "//apis/api_class_list/get_all";
        QTest::newRow("exams") << "exams"
                               << "//apis/api_exams/get_all";
        QTest::newRow("exam items") << "exam_items"
                                    << "//apis/api_exam_items/get_all";
        QTest::newRow("school periods") << "school_periods"
                                        << "//apis/api_school_periods/get_all";
        QTest::newRow("school years, singular path") << "school_years"
                                                     << "//apis/api_school_year/get_all";
        QTest::newRow("student credentials") << "student_credentials"
                                             << "//apis/api_student_credentials/get_all";
    }

    void servesEachTableAtItsPath()
    {
        QFETCH(QString, table);
        QFETCH(QString, path);

        const Reply reply = get(path.toStdString());

        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, QByteArray::fromStdString(bodyOf(table.toStdString())));
        QCOMPARE(reply.header("content-type"), QByteArray("application/json; charset=UTF-8"));
        QCOMPARE(qs(SchoolServer::endpointOf(table.toStdString())), path);
    }

    // As a web server serving files: gzip when asked, and with validators
    // an ETag per table and 304 for a request that names it.
    void gzipsAndAnswersUnchangedTablesWith304()
    {
        const std::string users = SchoolServer::endpointOf("users");
        const Reply plain = exchange(m_port, "GET", users, Key, {}, "Accept-Encoding: gzip\r\n");
        QCOMPARE(plain.header("content-encoding"), QByteArray()); // off by default
        QCOMPARE(plain.header("etag"), QByteArray());

        // Takes effect on the running server, so the same port is compared with the setting off,
        // on and off again within one test.
        m_server->setGzipAndEtags(true);
        const Reply gzipped = exchange(m_port, "GET", users, Key, {}, "Accept-Encoding: gzip, deflate\r\n");
        QCOMPARE(gzipped.status, 200);
        QCOMPARE(gzipped.header("content-encoding"), QByteArray("gzip"));
        // These two bytes open a gzip stream. They show that the body itself is compressed and not
        // merely labelled so.
        QVERIFY(gzipped.body.startsWith("\x1f\x8b"));
        QCOMPARE(get(users).body, QByteArray::fromStdString(bodyOf("users"))); // not asked: not gzipped
        const QByteArray etag = get(users).header("etag");
        // An entity tag is a quoted string. The size check rules out a bare pair of quotes, which
        // would pass the other two conditions while naming nothing.
        QVERIFY2(etag.startsWith('"') && etag.endsWith('"') && etag.size() > 2, etag.constData());
        const auto askedWith = [this](const std::string &path, const QByteArray &tag) {
            return exchange(m_port, "GET", path, Key, {}, "If-None-Match: " + tag.toStdString() + "\r\n");
        };
        const Reply unchanged = askedWith(users, etag);
        QCOMPARE(unchanged.status, 304);
        QCOMPARE(unchanged.body, QByteArray());
        // If-None-Match uses weak comparison, so W/"x" matches the tag "x".
        QCOMPARE(askedWith(users, "W/" + etag).status, 304); // as nginx's gzip makes them
        QCOMPARE(askedWith(users, "\"another\"").status, 200);
        // A tag taken from one table must not make another look unchanged; the client would then
        // keep the wrong data.
        QCOMPARE(askedWith(SchoolServer::endpointOf("students"), etag).status, 200);
        // The key first, as ever.
        QCOMPARE(exchange(m_port, "GET", users, std::nullopt, {}, "If-None-Match: " + etag.toStdString() + "\r\n")
                     .status,
                 401);
        // With the setting off, a tag that earned a 304 a moment ago is ignored and the table is
        // sent in full.
        m_server->setGzipAndEtags(false);
        QCOMPARE(askedWith(users, etag).status, 200);
    }

    // Rows with a bad key use targets that exist, so 401 can only come from the key. Rows
    // expecting 404 or 405 send the right key, so the path or the method decides. The probe rows
    // show that this path needs no key.
    void answersByPathMethodAndKey_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("key"); // "<none>": no x-api-key header
        QTest::addColumn<int>("status");

        const QString key = QString::fromStdString(Key);
        QTest::newRow("table without key") << "GET"
                                           << "//apis/api_users/get_all"
                                           << "<none>" << 401;
        QTest::newRow("table with wrong key") << "GET"
                                              << "//apis/api_exams/get_all"
                                              << "key-87654321" << 401;
        QTest::newRow("key in other case") << "GET"
                                           << "//apis/api_exams/get_all" << key.toUpper() << 401;
        QTest::newRow("table with empty key") << "GET"
                                              << "//apis/api_exams/get_all"
                                              << "" << 401;
        QTest::newRow("submission without key") << "POST"
                                                << "//apis/api_exam_responses/add"
                                                << "<none>" << 401;
        QTest::newRow("single slash") << "GET"
                                      << "/apis/api_users/get_all" << key << 404;
        QTest::newRow("single slash school year") << "GET"
                                                  << "/apis/api_school_year/get_all" << key << 404;
        QTest::newRow("plural school years") << "GET"
                                             << "//apis/api_school_years/get_all" << key << 404;
        QTest::newRow("table by HEAD") << "HEAD"
                                       << "//apis/api_users/get_all" << key << 200;
        // %5F decodes to an underscore, so the target must be matched after decoding, although the
        // request log keeps it as sent.
        QTest::newRow("percent-encoded path") << "GET"
                                              << "//apis/api_users/get%5Fall" << key << 200;
        QTest::newRow("POST to a table") << "POST"
                                         << "//apis/api_users/get_all" << key << 405;
        QTest::newRow("GET of the submission") << "GET"
                                               << "//apis/api_exam_responses/add" << key << 405;
        QTest::newRow("probe by HEAD, no key") << "HEAD"
                                               << "/probe"
                                               << "<none>" << 200;
        QTest::newRow("probe by GET, no key") << "GET"
                                              << "/probe"
                                              << "<none>" << 200;
    }

    void answersByPathMethodAndKey()
    {
        QFETCH(QString, method);
        QFETCH(QString, target);
        QFETCH(QString, key);
        QFETCH(int, status);

        const std::optional<std::string> apiKey = key == "<none>" ? std::nullopt
                                                                  : std::optional<std::string>(key.toStdString());
        // A POST carries an empty array, which is a valid submission, so a refusal here cannot be
        // due to the body.
        const std::string body = method == "POST" ? "[]" : "";
        const Reply reply = exchange(m_port, method.toStdString(), target.toStdString(), apiKey, body);

        QVERIFY(reply.answered);
        QCOMPARE(reply.status, status);
        // No row is an accepted submission, so this must hold throughout; in particular the POST
        // without a key must leave nothing behind.
        QVERIFY(m_server->submissions().empty());
    }

    // Covers a request that succeeds, one without a key, one refused for its key and one with a
    // body. Refused requests are logged like the others, and a missing key is logged as
    // "<absent>", which keeps it apart from an empty one.
    void recordsRequestsAsSentInOrder()
    {
        get("//apis/api_users/get_all");
        exchange(m_port, "HEAD", "/probe", std::nullopt);
        get("//apis/api_exams/get%5Fall", "wrong-key-00");
        exchange(m_port, "POST", "//apis/api_exam_responses/add", Key, R"([{"exam_id":3}])");

        QStringList seen;
        for (const auto &request : m_server->requests())
            seen << qs(request.method) + " " + qs(request.target) + " key " + qs(request.apiKey) + " "
                        + qs(request.body);
        const QStringList expected{
            "GET //apis/api_users/get_all key " + qs(Key) + " ",
            "HEAD /probe key <absent> ",
            "GET //apis/api_exams/get%5Fall key wrong-key-00 ",
            "POST //apis/api_exam_responses/add key " + qs(Key) + R"( [{"exam_id":3}])",
        };
        QCOMPARE(seen, expected);

        m_server->clearRequests();
        QVERIFY(m_server->requests().empty());
    }

    // The name with "ñ" checks that UTF-8 text survives both the request and the file. An empty
    // array is accepted and stored, while a lone object is refused although it is valid JSON.
    void storesSubmittedArrays_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("status");

        QTest::newRow("answers")
            << R"([{"user_id":1,"exam_id":2,"responses":"Niño"},{"user_id":1,"exam_id":3}])" << 200;
        QTest::newRow("empty array") << "[]" << 200;
        QTest::newRow("object") << R"({"user_id":1})" << 400;
        QTest::newRow("not JSON") << "user_id=1" << 400;
        QTest::newRow("truncated array") << R"([{"user_id":1})" << 400;
    }

    void storesSubmittedArrays()
    {
        QFETCH(QString, body);
        QFETCH(int, status);

        const Reply reply = exchange(m_port, "POST", "//apis/api_exam_responses/add", Key, body.toStdString());

        QCOMPARE(reply.status, status);
        // An accepted body must be stored character for character; a refused one must leave no
        // trace in memory or in the file.
        const QStringList stored = status == 200 ? QStringList{body} : QStringList{};
        QCOMPARE(qsList(m_server->submissions()), stored);
        // One line per submission, keys in the order sent.
        std::ifstream log(m_dataDir->filePath("submissions.jsonl").toStdString());
        // If the file does not exist the stream fails at once and lines stays empty, so the
        // refused rows pass whether or not the server has created it. The test bodies hold no line
        // breaks, so one line stands for one submission.
        std::vector<std::string> lines;
        for (std::string line; std::getline(log, line);)
            lines.push_back(line);
        QCOMPARE(qsList(lines), stored);
    }

    void servesTablesGivenInMemory()
    {
        SchoolServer server({{"users", R"([{"id":7}])"}}, Key);
        const int port = server.start();

        QCOMPARE(exchange(port, "GET", "//apis/api_users/get_all", Key).body, QByteArray(R"([{"id":7}])"));
        // A table that was not given is served as an empty array and not as 404.
        QCOMPARE(exchange(port, "GET", "//apis/api_exams/get_all", Key).body, QByteArray("[]"));
        // "school_year" is the spelling used in the path; the table is called "school_years". An
        // unknown table name is rejected when the server is built, not when a request comes.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SchoolServer({{"school_year", "[]"}}, Key));
    }

    // statusAfterClearing is what the same request gets once the override is gone: 200 for the
    // paths the server knows, 404 for the one that existed only through its override.
    void answersWithOverrides_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<int>("statusAfterClearing");

        const QString json = "application/json; charset=UTF-8";
        QTest::newRow("server error") << "GET"
                                      << "//apis/api_users/get_all" << 500 << QByteArray("boom") << "text/plain" << 200;
        QTest::newRow("created") << "GET"
                                 << "//apis/api_exams/get_all" << 201 << QByteArray("[]") << json << 200;
        QTest::newRow("no content") << "GET"
                                    << "//apis/api_exams/get_all" << 204 << QByteArray() << json << 200;
        QTest::newRow("object body")
            << "GET"
            << "//apis/api_class_list/get_all" << 200 << QByteArray(R"({"error":"maintenance"})") << json << 200;
        // The literal is split after \xf1 because a hexadecimal escape takes in all hex digits
        // that follow, and the "a" of the name is one. In Latin-1 that byte is "ñ", as the charset
        // in the last column declares.
        QTest::newRow("Latin-1 body") << "GET"
                                      << "//apis/api_students/get_all" << 200
                                      << QByteArray("[{\"last_name\":\"Pe\xf1"
                                                    "a\"}]")
                                      << "application/json; charset=ISO-8859-1" << 200;
        // The byte c3 announces a two-byte sequence, but 28 is "(" and not a continuation byte, so
        // the text is not valid UTF-8 although the header says it is.
        QTest::newRow("invalid UTF-8")
            << "GET"
            << "//apis/api_students/get_all" << 200 << QByteArray("[{\"last_name\":\"\xc3\x28\"}]") << json << 200;
        QTest::newRow("submission refused")
            << "POST"
            << "//apis/api_exam_responses/add" << 500 << QByteArray("Internal Server Error") << "text/plain" << 200;
        QTest::newRow("probe without content") << "HEAD"
                                               << "/probe" << 204 << QByteArray() << "text/plain" << 200;
        QTest::newRow("a path of its own") << "GET"
                                           << "//apis/v2/users" << 200 << QByteArray("[]") << json << 404;
    }

    void answersWithOverrides()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, contentType);
        QFETCH(int, statusAfterClearing);

        m_server->answerWith(path.toStdString(), status, body.toStdString(), contentType.toStdString());
        const std::string sent = method == "POST" ? "[]" : "";
        const Reply reply = exchange(m_port, method.toStdString(), path.toStdString(), Key, sent);

        QCOMPARE(reply.status, status);
        // A HEAD answer never carries a body, whatever the override holds.
        QCOMPARE(reply.body, method == "HEAD" ? QByteArray() : body);
        if (!body.isEmpty())
            QCOMPARE(reply.header("content-type"), contentType.toUtf8());
        // An overridden POST is answered without being stored, even though its "[]" would
        // otherwise be accepted.
        QVERIFY(m_server->submissions().empty());

        // The request is then repeated unchanged, which shows that the override hid the normal
        // answer without altering it.
        m_server->clearOverrides();
        QCOMPARE(exchange(m_port, method.toStdString(), path.toStdString(), Key, sent).status, statusAfterClearing);
    }

    void checksTheKeyBeforeAnOverride()
    {
        m_server->answerWith("//apis/api_users/get_all", 200, "[]");

        QCOMPARE(get("//apis/api_users/get_all", std::nullopt).status, 401);
        QCOMPARE(get("//apis/api_users/get_all").status, 200);
    }

    // The third column lets the test follow the redirect and confirm that the address leads to the
    // intended content, including a location with a single slash.
    void redirects_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QByteArray>("served"); // the body found at the location

        QTest::newRow("moved permanently")
            << 301 << "//apis/api_students/get_all" << QByteArray::fromStdString(bodyOf("students"));
        QTest::newRow("found") << 302 << "//apis/api_exams/get_all" << QByteArray::fromStdString(bodyOf("exams"));
        QTest::newRow("temporary, single slash") << 307 << "/probe" << QByteArray("ok");
    }

    void redirects()
    {
        QFETCH(int, status);
        QFETCH(QString, location);
        QFETCH(QByteArray, served);

        m_server->redirect("//apis/api_users/get_all", status, location.toStdString());
        const Reply reply = get("//apis/api_users/get_all");

        QCOMPARE(reply.status, status);
        // Absolute, since "//apis/..." alone would name a host.
        const QByteArray base = QByteArray::fromStdString(m_server->baseUrl());
        QCOMPARE(reply.header("location"), base + location.toUtf8());
        // Cutting off the base leaves the target exactly as given to redirect(), double slash
        // included, which exchange can send to the same port.
        const Reply followed = get(reply.header("location").mid(base.size()).toStdString());
        QCOMPARE(followed.status, 200);
        QCOMPARE(followed.body, served);
    }

    void passesAnAbsoluteRedirectOnUnchanged()
    {
        m_server->redirect("/probe", 302, "https://www.example.org/");

        QCOMPARE(exchange(m_port, "HEAD", "/probe", std::nullopt).header("location"),
                 QByteArray("https://www.example.org/"));
    }

    void stallsUntilStoppedThenDropsTheConnection()
    {
        m_server->stall("//apis/api_exams/get_all");
        // Set after stalled is assigned and read by the test thread while the client still runs.
        // The Reply itself is not atomic, so it is read only after join().
        std::atomic<bool> stalledReturned = false;
        Reply stalled;
        std::thread client([&] {
            stalled = get("//apis/api_exams/get_all");
            stalledReturned = true;
        });
        // Wait until the request has arrived; otherwise the checks below could run before anything
        // is stalled and prove nothing.
        QTRY_VERIFY(sawTarget("//apis/api_exams/get_all"));

        // The stall holds one request only; others are still served.
        QCOMPARE(get("//apis/api_users/get_all").status, 200);
        QVERIFY(!stalledReturned);

        // Stopping is what releases the client, so it must come before join(), which would
        // otherwise wait until the client's own 30-second limit.
        m_server->stop();
        client.join();
        QVERIFY(!stalled.answered);
        QVERIFY(!m_server->isRunning());
    }

    void tricklesABodyInPieces()
    {
        // These 19 bytes in pieces of 4 make five chunks: four of 4 bytes and a last one of 3,
        // which holds 2}].
        const std::string body = R"([{"id":1},{"id":2}])";
        m_server->trickle("//apis/api_users/get_all", body, 4, std::chrono::milliseconds(50));
        QElapsedTimer clock;
        clock.start();

        const Reply reply = get("//apis/api_users/get_all");

        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.header("transfer-encoding"), QByteArray("chunked"));
        // Each piece is a chunk of its own: four of four bytes, then the rest.
        QByteArray chunks;
        for (std::size_t at = 0; at < body.size(); at += 4) {
            const std::string piece = body.substr(at, 4);
            // Chunk sizes are written in hexadecimal, followed by CRLF, the data and another CRLF;
            // the first piece is sent as "4", then [{"i. A chunk of size zero ends the body.
            chunks += QByteArray::number(qsizetype(piece.size()), 16) + "\r\n" + QByteArray::fromStdString(piece)
                      + "\r\n";
        }
        QCOMPARE(reply.body, chunks + "0\r\n\r\n");
        // A pause before each piece: the server waited at least that long in all.
        QVERIFY2(clock.elapsed() >= 5 * 50, qPrintable(QString::number(clock.elapsed())));
    }

    void sendsAnEndlessBodyUntilTheClientGoes()
    {
        m_server->endlessBody("//apis/api_users/get_all");
        // The limit of 4 << 20 is 4,194,304 bytes, headers included, far more than a finished
        // small table would give.
        QByteArray received = readAtMost(m_port, "//apis/api_users/get_all", 4 << 20);

        QVERIFY(received.startsWith("HTTP/1.1 200"));
        QCOMPARE(received.size(), qsizetype(4 << 20)); // still coming when the client hung up
        QVERIFY(received.contains("[\r\n") && received.contains(R"({"id":1,"username":"again"},)"));
        // The client went away; the server goes on serving.
        QCOMPARE(get("//apis/api_exams/get_all").status, 200);
    }

    void stopEndsATrickleAndAnEndlessBody()
    {
        // 1000 pieces of one byte, 100 ms apart, would take about 100 seconds, so the trickle
        // cannot end by itself before stop() is called.
        m_server->trickle("//apis/api_users/get_all", std::string(1000, ' '), 1, std::chrono::milliseconds(100));
        m_server->endlessBody("//apis/api_exams/get_all");
        std::atomic<int> ended = 0;
        std::thread trickled([&] {
            get("//apis/api_users/get_all");
            ++ended;
        });
        std::thread endless([&] {
            // The limit is 2^40 bytes, and at no more than 64 KiB per 5 ms the reader would need
            // about 23 hours to reach it. It therefore ends because the server stops, not because
            // it has read enough.
            readAtMost(m_port, "//apis/api_exams/get_all", std::size_t(1) << 40, std::chrono::milliseconds(5));
            ++ended;
        });
        // Both requests must be in progress before stop(), or it would have no unfinished body to
        // cut off.
        QTRY_VERIFY(sawTarget("//apis/api_users/get_all") && sawTarget("//apis/api_exams/get_all"));

        m_server->stop(); // returns although both bodies are unfinished
        trickled.join();
        endless.join();
        QCOMPARE(ended.load(), 2);
    }

    void redirectsToAnotherServer()
    {
        // Built without tables, so its users table is an empty array. That differs from the body
        // of the fixture's server and shows which of the two answered.
        SchoolServer elsewhere({}, Key);
        elsewhere.start();
        m_server->redirect("//apis/api_users/get_all", 308, elsewhere.baseUrl() + "//apis/api_users/get_all");

        const Reply reply = get("//apis/api_users/get_all");

        QCOMPARE(reply.status, 308);
        QCOMPARE(reply.header("location"), QByteArray::fromStdString(elsewhere.baseUrl() + "//apis/api_users/get_all"));
        QCOMPARE(exchange(elsewhere.port(), "GET", "//apis/api_users/get_all", Key).body, QByteArray("[]"));
    }

    void answersWithAByteOrderMark()
    {
        // The three bytes are the UTF-8 byte order mark. They must reach the client untouched, in
        // front of the array.
        m_server->answerWith("//apis/api_users/get_all", 200, "\xEF\xBB\xBF[]");

        QCOMPARE(get("//apis/api_users/get_all").body, QByteArray("\xEF\xBB\xBF[]"));
    }

    void stopsTwiceAndStartsAgainOnTheSamePort()
    {
        m_server->stop();
        // A second stop on a server that is already stopped must do no harm.
        m_server->stop();
        QVERIFY(!exchange(m_port, "HEAD", "/probe", std::nullopt).answered);

        // Given a port, start() must use that one and return it, so a client that remembers the
        // address finds the server again.
        QCOMPARE(m_server->start(m_port), m_port);
        QCOMPARE(exchange(m_port, "HEAD", "/probe", std::nullopt).status, 200);
    }

    void refusesAPortAlreadyInUse()
    {
        // A second stand-in server (a second demo) on the first one's port.
        SchoolServer second({}, "key-12345678");
        // If two servers could listen on one port, connections might go to either. Several
        // requests are therefore sent afterwards, since a single one could reach the first server
        // by luck.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, second.start(m_port));
        // The first still answers all of its port's requests.
        for (int request = 0; request < 8; ++request)
            QCOMPARE(exchange(m_port, "HEAD", "/probe", std::nullopt).status, 200);
        // Any other program's listening socket too.
        const int other = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port is left at 0, so bind() lets the system choose a free one; getsockname() below
        // then reports which it was.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QCOMPARE(::bind(other, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        QCOMPARE(::listen(other, 1), 0);
        // Must hold the size of the buffer before the call; getsockname() replaces it with the
        // size of the address.
        socklen_t length = sizeof address;
        ::getsockname(other, reinterpret_cast<sockaddr *>(&address), &length);
        // The address holds the port in network byte order, while start() takes an ordinary
        // number.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, second.start(ntohs(address.sin_port)));
        ::close(other);
    }

    void demoAccountsHaveRealBcryptHashes_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("revision");

        QTest::newRow("student1") << "student1"
                                  << "password1"
                                  << "$2b$";
        QTest::newRow("student2, PHP revision") << "student2"
                                                << "password2"
                                                << "$2y$";
        QTest::newRow("student3") << "student3"
                                  << "password3"
                                  << "$2b$";
        QTest::newRow("teacher1") << "teacher1"
                                  << "password4"
                                  << "$2b$";
    }

    void demoAccountsHaveRealBcryptHashes()
    {
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(QString, revision);

        // Stays empty if no account has this name, and the check of the prefix below then fails.
        QString hash;
        for (const QJsonValue user : tableOf(demoSchool(), "users"))
            if (user["username"].toString() == username)
                hash = user["password"].toString();
        QVERIFY(hash.startsWith(revision));

        // crypt_data is a large structure, so it is kept on the heap. It also holds the result,
        // which the next call overwrites.
        const auto data = std::make_unique<crypt_data>();
        const std::string stored = hash.toStdString();
        const auto check = [&](const QString &typed) {
            // The stored hash serves as the setting, since it contains the revision, cost and
            // salt. Hashing the right password with it gives the same string again. A null result
            // means that hashing failed and counts as no match.
            const char *result = crypt_rn(typed.toUtf8().constData(), stored.c_str(), data.get(), sizeof *data);
            return result && stored == result;
        };
        QVERIFY(check(password));
        // bcrypt reads up to 72 bytes of a password, so the extra character in these short ones
        // counts and must change the hash.
        QVERIFY(!check(password + "x"));
    }

    // The rows lie where date arithmetic tends to slip. At 00:00:30 an exam that opened minutes
    // ago began the day before; at 23:59 one that closes in a few minutes ends the day after.
    void demoExamsLieAroundNow_data()
    {
        QTest::addColumn<QDateTime>("now");

        QTest::newRow("just after midnight") << QDateTime(QDate(2026, 3, 10), QTime(0, 0, 30));
        QTest::newRow("midday") << QDateTime(QDate(2026, 3, 10), QTime(12, 0));
        QTest::newRow("late evening") << QDateTime(QDate(2026, 3, 10), QTime(23, 59, 0));
        QTest::newRow("first of the month") << QDateTime(QDate(2026, 9, 1), QTime(7, 15));
    }

    void demoExamsLieAroundNow()
    {
        QFETCH(QDateTime, now);

        // Generated anew for the row's time instead of using demoSchool(), whose exams lie around
        // the real clock.
        const auto bodies = SchoolDataGenerator::demo(static_cast<std::time_t>(now.toSecsSinceEpoch()));

        int over = 0;
        int due = 0;
        int closingSoon = 0;
        // Starts out null, which sorts before any valid time, so the first end compared with it
        // replaces it.
        QDateTime lastClose;
        QSet<int> classesWithOpenExams;
        for (const QJsonValue exam : tableOf(bodies, "exams")) {
            const QDateTime start = localDateTime(exam["start_date_time"]);
            const QDateTime end = localDateTime(exam["end_date_time"]);
            QVERIFY(start.isValid() && end.isValid() && start < end);
            // Exams are sorted into over, due and open. One that starts or ends exactly now counts
            // as open.
            if (end < now) {
                ++over;
            } else if (start > now) {
                ++due;
            } else {
                // Open a few minutes ago, for as long as its time limit: the
                // time left never exceeds the limit printed beside it.
                QVERIFY2(start.secsTo(now) < 10 * 60, qPrintable(start.toString(Qt::ISODate)));
                // The limit is in minutes: 45 would require a start and end 2700 seconds apart.
                QCOMPARE(start.secsTo(end), exam["time_limit"].toInt() * 60);
                classesWithOpenExams.insert(exam["classlist_id"].toInt());
                // Opened less than 10 minutes ago and closing within 5, this exam has a limit of
                // under 15 minutes.
                if (now.secsTo(end) <= 5 * 60) {
                    // The time-out within minutes, and an extension that
                    // reaches the 15-minute reminder a minute later.
                    ++closingSoon;
                    QVERIFY(exam["time_limit_extension"].toInt() > 15);
                    QVERIFY(!exam["extension_password"].toString().isEmpty());
                } else {
                    // The exam about to close is left out, because the last line compares
                    // demoOpenUntil with the latest end among the other open exams.
                    lastClose = std::max(lastClose, end);
                }
            }
        }
        QCOMPARE(over, 1);
        QCOMPARE(due, 1);
        QCOMPARE(closingSoon, 1);
        // A set, so several open exams in one class count once. Each of the four classes needs at
        // least one, and no other class may have any.
        QCOMPARE(classesWithOpenExams, (QSet<int>{1, 2, 3, 4}));
        QCOMPARE(QDateTime::fromSecsSinceEpoch(SchoolDataGenerator::demoOpenUntil(now.toSecsSinceEpoch())), lastClose);
    }
};

// The guiless main creates a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestSchoolServer)
#include "test_school_server.moc"
