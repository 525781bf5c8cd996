/*
 * Checks that a JSON list, or a body's text, handled in pieces comes out as it does when handled
 * in one go. Helpers do the same work both ways and turn either result, records or a raised
 * Failure, into one QString, so a single comparison covers success and failure. The result for the
 * whole text is the reference, and the slots repeat the piecewise run over several chunk sizes.
 * Rows with odd quotes, brackets and bytes put the cuts in awkward places.
 */
#include "data/models/json_records.h"
#include "data/models/record_stream.h"
#include "data/models/user_model.h"
#include "platform/errors/failure.h"
#include "platform/http/body_text_decoder.h"
#include "platform/http/http_response.h"
#include "support/test_helpers.h"

#include <QTest>

#include <string>
#include <vector>

namespace {

// Records as their JSON, then the unreadable ones; or the failure's text form.
QString outcomeOf(const std::vector<UserModel> &records, const std::vector<UnreadableRecord> &unreadable)
{
    // All readable records come before the unreadable ones, so the order within each group is
    // compared, but not how the two groups were interleaved in the text.
    QStringList parts;
    for (const UserModel &record : records)
        parts << qs(record.toJson().dump());
    for (const UnreadableRecord &record : unreadable)
        parts << (record.id ? QString::number(*record.id) : QStringLiteral("?")) + u' ' + qs(record.reason);
    return parts.join(u'\n');
}

QString readWhole(const std::string &json)
{
    // Only a Failure becomes text here; any other exception leaves the helper and fails the test.
    try {
        const RecordList<UserModel> list = JsonRecords::readList<UserModel>(std::string(json));
        return outcomeOf(list.records, list.unreadable);
    } catch (const Failure &error) {
        return qs(error.textForm());
    }
}

// The text handed over in pieces of chunkBytes, cut into pieces of pieceBytes to parse.
QString readInPieces(const std::string &json, std::size_t chunkBytes, std::size_t pieceBytes, int *batches = nullptr)
{
    // Declared before the stream, whose callback holds a reference to it, so that it outlives the
    // stream.
    std::vector<UserModel> records;
    RecordStream<UserModel> stream(
        [&](std::vector<UserModel> &&batch) {
            if (batches)
                ++*batches;
            records.insert(records.end(), batch.begin(), batch.end());
        },
        pieceBytes);
    try {
        // substr() shortens the last chunk: 7 bytes in chunks of 3 arrive as 3, 3 and 1. An empty
        // text gets no append() at all, only finish(). chunkBytes must not be 0, or the loop would
        // never advance.
        for (std::size_t at = 0; at < json.size(); at += chunkBytes)
            stream.append(std::string_view(json).substr(at, chunkBytes));
        stream.finish();
        // Compared after finish(), when no more records can come: each element received must have
        // been either handed to the callback or set aside. On a Failure this is skipped, and
        // batches already collected are dropped in favour of the failure's text.
        if (stream.received() != records.size() + stream.unreadable().size())
            return QStringLiteral("miscounted");
        return outcomeOf(records, stream.unreadable());
    } catch (const Failure &error) {
        return qs(error.textForm());
    }
}

QString decodedWhole(const std::string &bytes, const std::string &contentType)
{
    HttpResponse response;
    response.headers = {{"Content-Type", contentType}};
    response.body = bytes;
    try {
        return qs(response.text());
    } catch (const Failure &error) {
        return qs(error.textForm());
    }
}

QString decodedInPieces(const std::string &bytes, const std::string &contentType, std::size_t chunkBytes)
{
    BodyTextDecoder decoder(contentType);
    std::string text;
    try {
        // The decoder may pass on text in other portions than it was given, so the callback joins
        // them and only the joined text is compared.
        for (std::size_t at = 0; at < bytes.size(); at += chunkBytes)
            decoder.append(std::string_view(bytes).substr(at, chunkBytes),
                           [&text](std::string_view piece) { text += piece; });
        decoder.finish();
        return qs(text);
    } catch (const Failure &error) {
        return qs(error.textForm());
    }
}

// The rows of the tables below, out of the test class: moc misreads some of these texts.
void addReadingRows()
{
    QTest::newRow("empty array") << QByteArray("[]") << false;
    QTest::newRow("blank around") << QByteArray(" \n[ \t]\r\n ") << false;
    // Written without raw strings: moc misreads a backslash before a quote in one.
    QTest::newRow("escapes") << QByteArray("[{\"id\":1,\"username\":\"a\\\"b\\\\\",\"email_address\":\"\\\\\\\"],{\"},"
                                           "{\"id\":2,\"username\":\"\\u00e9\\ud83d\\ude00\\/\"}]")
                             << false;
    // Two elements: the text a"],[ and an object. If the escaped quote were taken for the end of
    // the text, the bracket after it would close the array too early.
    QTest::newRow("escaped quote before a bracket") << QByteArray("[\"a\\\"],[\",{\"id\":1}]") << false;
    // The last element is a lone escaped backslash. The quote after it does end the text, unlike
    // the one after a single backslash in the first element.
    QTest::newRow("escaped quote before a comma") << QByteArray("[\"a\\\",\",{\"id\":1},\"\\\\\"]") << false;
    QTest::newRow("multi-byte characters") << QByteArray("[{\"id\":1,\"username\":\"Zo\xc3\xab \xf0\x9f\x98\x80\"},"
                                                         "{\"id\":2,\"username\":\"\xe2\x82\xac\"}]")
                                           << false;
    QTest::newRow("brackets inside strings and values")
        << QByteArray(R"([{"id":1,"username":"]}[{,","extra":{"a":[1,{"b":"]"}],"c":[]}},{"id":2}])") << false;
    QTest::newRow("blank between elements") << QByteArray("[\n  {\"id\": 1} ,\n\t{\"id\" :2}\n]") << false;
    // Seven elements, of which only {"id":1} becomes a record; the other six are set aside, and
    // the reading as a whole still succeeds.
    QTest::newRow("unreadable ones set aside")
        << QByteArray(R"([7,{"id":1},null,{"id":2,"password":12345},{"username":"x"},"s",[1]])") << false;
    QTest::newRow("unreadable last") << QByteArray(R"([{"id":1},{"id":2},{"id":3,"is_active":0.5}])") << false;
    QTest::newRow("top level object") << QByteArray(R"({"error":"busy"})") << true;
    QTest::newRow("top level text") << QByteArray(R"("[1]")") << true;
    QTest::newRow("not JSON") << QByteArray("<html>") << true;
    QTest::newRow("nothing") << QByteArray("") << true;
    QTest::newRow("blank only") << QByteArray("  \n") << true;
    // The complete {"id":1} before the cut does not save the text: a list that is not closed fails
    // as a whole.
    QTest::newRow("cut short mid-record") << QByteArray(R"([{"id":1},{"id":2,"username":"an)") << true;
    QTest::newRow("cut short in an escape") << QByteArray("[{\"id\":1},{\"id\":2,\"username\":\"a\\") << true;
    QTest::newRow("cut short after a comma") << QByteArray(R"([{"id":1},)") << true;
    QTest::newRow("cut short before the close") << QByteArray(R"([{"id":1},{"id":2})") << true;
    QTest::newRow("trailing comma") << QByteArray(R"([{"id":1},])") << true;
    QTest::newRow("two commas") << QByteArray(R"([{"id":1},,{"id":2}])") << true;
    QTest::newRow("leading comma") << QByteArray(R"([,{"id":1}])") << true;
    QTest::newRow("blank between commas") << QByteArray(R"([{"id":1}, ,{"id":2}])") << true;
    QTest::newRow("text after the array") << QByteArray(R"([{"id":1}] x)") << true;
    QTest::newRow("two arrays") << QByteArray("[][]") << true;
    QTest::newRow("closed by a brace") << QByteArray(R"([{"id":1}})") << true;
    // The brackets balance, so only parsing the element itself shows the fault. Broken JSON fails
    // the whole list, whereas valid JSON of the wrong kind is merely set aside.
    QTest::newRow("an element not JSON") << QByteArray(R"([{"id":1},{"id":tru}])") << true;
    QTest::newRow("missing comma") << QByteArray(R"([{"id":1}{"id":2}])") << true;
    QTest::newRow("raw newline in a string") << QByteArray("[{\"id\":1,\"username\":\"a\nb\"}]") << true;
}

void addDecodingRows()
{
    // These rows carry no expected text or failure: what the whole body gives is what each split
    // must give.
    const QString utf8 = QStringLiteral("application/json; charset=UTF-8");
    QTest::newRow("plain") << QByteArray("[1,2]") << utf8;
    QTest::newRow("multi-byte") << QByteArray("[\"Zo\xc3\xab \xe2\x82\xac \xf0\x9f\x98\x80\"]") << utf8;
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf[\"\xc3\xab\"]") << utf8;
    QTest::newRow("byte-order mark only") << QByteArray("\xef\xbb\xbf") << utf8;
    // Two of the mark's three bytes, then the end, so no later byte can settle what they are.
    QTest::newRow("a mark's start only") << QByteArray("\xef\xbb") << utf8;
    QTest::newRow("a mark inside") << QByteArray("[\"\xef\xbb\xbf\"]") << utf8;
    QTest::newRow("no charset named") << QByteArray("\xef\xbb\xbf[\"\xc3\xab\"]") << QStringLiteral("application/json");
    QTest::newRow("lone continuation") << QByteArray("[\"\x80\"]") << utf8;
    QTest::newRow("ends inside a character") << QByteArray("[\"\xe2\x82") << utf8;
    // In UTF-8 the byte E9 opens a three-byte character, but a quote follows it. The Latin-1 row
    // below holds the same byte where it is a complete letter.
    QTest::newRow("Latin-1 byte as UTF-8") << QByteArray("[\"Jos\xe9\"]") << utf8;
    QTest::newRow("overlong") << QByteArray("[\"\xc0\xaf\"]") << utf8;
    QTest::newRow("surrogate") << QByteArray("[\"\xed\xa0\x80\"]") << utf8;
    QTest::newRow("Latin-1")
        << QByteArray("[\"Jos\xe9 \xff\"]") << QStringLiteral("application/json; charset=ISO-8859-1");
    QTest::newRow("ASCII") << QByteArray("[\"plain\"]") << QStringLiteral("application/json; charset=us-ascii");
    QTest::newRow("not ASCII")
        << QByteArray("[\"Jos\xc3\xa9\"]") << QStringLiteral("application/json; charset=us-ascii");
}

} // namespace

// Qt Test runs each slot once per row of the slot with the same name plus _data; QFETCH finds a
// column by its name, so the two must agree in name and type.
class TestRecordStream final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A body read as it arrives gives what the whole body gives, however it
    // is split: inside strings, escapes and multi-byte characters too.
    void readsWhatTheWholeTextReads_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("fails");
        addReadingRows();
    }

    void readsWhatTheWholeTextReads()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, fails);
        const std::string text = json.toStdString();
        const QString whole = readWhole(text);
        // Checks the reference itself first, so that two readers wrong in the same way about
        // success or failure are still noticed.
        QCOMPARE(whole.startsWith(u"FormatException"), fails);
        for (const std::size_t piece : {std::size_t{1}, std::size_t{9}, JsonArrayReader::PieceBytes}) {
            // The last size, one more than the text's length, passes everything in a single chunk
            // and stays above 0 for the empty text. With three piece sizes this makes 15 runs per
            // row.
            for (const std::size_t chunk :
                 {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, text.size() + 1}) {
                const QString streamed = readInPieces(text, chunk, piece);
                // The reader's own words for a fault may differ; its kind may not.
                if (fails)
                    QVERIFY2(streamed.startsWith(u"FormatException: "), qPrintable(streamed));
                else
                    QCOMPARE(streamed, whole);
            }
        }
    }

    // Records go on in batches while the text still comes, one per piece.
    void handsRecordsOnPieceByPiece()
    {
        std::string json = "[";
        for (int id = 1; id <= 200; ++id)
            json += (id > 1 ? "," : "") + std::string(R"({"id":)") + std::to_string(id) + R"(,"username":"u"})";
        json += "]";
        int batches = 0;
        // The text is 5093 bytes long, arriving in 51 chunks and parsed in pieces of about 1000.
        // Holding all records back until finish() would give a single batch; asking for at least 4
        // leaves room for where the pieces happen to end.
        const QString streamed = readInPieces(json, 100, 1000, &batches);
        QCOMPARE(streamed, readWhole(json));
        QVERIFY2(batches >= 4, qPrintable(QString::number(batches)));
    }

    // The text of a body decoded as it arrives is the text of the whole body,
    // its failures the same, wherever a character or the byte-order mark is split.
    void decodesWhatTheWholeBodyDecodes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("contentType");
        addDecodingRows();
    }

    void decodesWhatTheWholeBodyDecodes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, contentType);
        const std::string body = bytes.toStdString();
        const QString whole = decodedWhole(body, contentType.toStdString());
        for (const std::size_t chunk :
             {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}, body.size() + 1})
            QCOMPARE(decodedInPieces(body, contentType.toStdString(), chunk), whole);
    }
};

// Needs no GUI. The .moc file is included below because the Q_OBJECT class is defined in this
// source file rather than in a header.
QTEST_GUILESS_MAIN(TestRecordStream)
#include "test_record_stream.moc"
