#include "platform/console.h"
#include "support/console_capture.h"

#include <QTest>

namespace {

std::string repeated(std::string_view piece, std::size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

} // namespace

class TestConsole final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void printsTextsEscapedAndBounded_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("printed");

        const std::string fits(MaxShownCharacters, 'a');
        const std::string kept(MaxShownCharacters - 60, 'a');
        QTest::newRow("plain") << QByteArray("Synced") << QByteArray("Synced");
        QTest::newRow("letters beyond ASCII")
            << QByteArray("Jos\xc3\xa9 Ni\xc3\xb1o") << QByteArray("Jos\xc3\xa9 Ni\xc3\xb1o");
        QTest::newRow("line breaks and tabs") << QByteArray("a\r\nb\tc") << QByteArray("a\\r\\nb\\tc");
        QTest::newRow("terminal escape") << QByteArray("\x1b[2Jred") << QByteArray("\\x1b[2Jred");
        QTest::newRow("DEL and NUL") << QByteArray("a\x7f"
                                                   "b\0c",
                                                   5)
                                     << QByteArray("a\\x7fb\\x00c");
        QTest::newRow("C1 control") << QByteArray("\xc2\x9b"
                                                  "31m")
                                    << QByteArray("\\u009b31m");
        QTest::newRow("bytes that are not UTF-8") << QByteArray("Jos\xe9 \xc3") << QByteArray("Jos\\xe9 \\xc3");
        QTest::newRow("just fits") << QByteArray::fromStdString(fits) << QByteArray::fromStdString(fits);
        QTest::newRow("one too many")
            << QByteArray::fromStdString(fits + "b")
            << QByteArray::fromStdString(kept + "\u2026 (cut, " + std::to_string(MaxShownCharacters + 1)
                                         + " characters in all)");
        QTest::newRow("20 MB") << QByteArray::fromStdString(std::string(20'000'000, 'x'))
                               << QByteArray::fromStdString(std::string(MaxShownCharacters - 60, 'x')
                                                            + "\u2026 (cut, 20000000 characters in all)");
        QTest::newRow("cut between whole characters")
            << QByteArray::fromStdString(repeated("\xc3\xa9", 1000))
            << QByteArray::fromStdString(repeated("\xc3\xa9", MaxShownCharacters - 60)
                                         + "\u2026 (cut, 1000 characters in all)");
        QTest::newRow("escapes count as what they print")
            << QByteArray::fromStdString(repeated("\n", MaxShownCharacters / 2 + 1))
            << QByteArray::fromStdString(repeated("\\n", (MaxShownCharacters - 60) / 2) + "\u2026 (cut, "
                                         + std::to_string(MaxShownCharacters / 2 + 1) + " characters in all)");
    }

    void printsTextsEscapedAndBounded()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, printed);

        const std::string shown = printableText(text.toStdString());
        QCOMPARE(QByteArray::fromStdString(shown), printed);
        // Holds only if a backslash is not escaped itself and a cut text, note included, stays
        // within the limit.
        QCOMPARE(QByteArray::fromStdString(printableText(shown)), printed); // printing twice changes nothing

        ConsoleCapture console;
        printToConsole(text.toStdString());
        QCOMPARE(ConsoleCapture::lines(), QStringList{QString::fromUtf8(printed)});
    }
};

QTEST_GUILESS_MAIN(TestConsole)
#include "test_console.moc"
