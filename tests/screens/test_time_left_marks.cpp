/*
 * Checks, row by row, which spoken reminder a change between two clock readings in seconds gives,
 * and that most changes give none.
 */
#include "screens/exam_form/components/time_left_marks.h"

#include <QTest>

namespace {

// Minutes and seconds as total seconds, so at(5, 1) is 301.
int at(int minutes, int seconds)
{
    return minutes * 60 + seconds;
}

} // namespace

class TestTimeLeftMarks final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aMarkIsSaidAsATickReachesIt_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("now");
        QTest::addColumn<QString>("said"); // empty: nothing
        QTest::newRow("5:01 to 5:00") << at(5, 1) << at(5, 0) << QStringLiteral("5 minutes remaining");
        QTest::newRow("1:01 to 1:00") << at(1, 1) << at(1, 0) << QStringLiteral("1 minute remaining");
        QTest::newRow("5:00 to 4:59") << at(5, 0) << at(4, 59) << QString();
        QTest::newRow("6:01 to 6:00, no mark") << at(6, 1) << at(6, 0) << QString();
        // 15:00 has its reminder, heard on its own.
        QTest::newRow("15:01 to 15:00") << at(15, 1) << at(15, 0) << QString();
        QTest::newRow("0:01 to 0:00, the time-out's own") << at(0, 1) << at(0, 0) << QString();
        // The -1 stands in for an earlier reading at the start, so opening on 300 stays silent.
        QTest::newRow("a start at 5:00") << -1 << at(5, 0) << QString();
        QTest::newRow("an extension onto 5:00") << at(0, 0) << at(5, 0) << QString();
        QTest::newRow("the same time again") << at(5, 0) << at(5, 0) << QString();
        // 65 to 60 lands on the mark but says nothing: reaching 60 is not enough, while the
        // one-second step from 61 speaks.
        QTest::newRow("a jump past 1:00") << at(1, 5) << at(1, 0) << QString();
    }

    void aMarkIsSaidAsATickReachesIt()
    {
        QFETCH(int, before);
        QFETCH(int, now);
        QFETCH(QString, said);
        // No mark becomes an empty string, which matches the rows expecting silence.
        QCOMPARE(TimeLeftMarks::reached(before, now).value_or(QString()), said);
    }
};

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestTimeLeftMarks)

#include "test_time_left_marks.moc"
