#include "screens/exam_list/components/exam_card_rules.h"

#include <QTest>

// Which buttons and menu entries an exam's card shows, from the four facts
// the clock and the stored statuses give. The dates that lead to the facts
// are the exam list's own test.
class TestExamCardRules final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void offersFollowTheFacts_data()
    {
        QTest::addColumn<bool>("insideWindow");
        QTest::addColumn<bool>("afterEnd");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<bool>("transmitted");
        // What the card offers, in its order: buttons, then the menu's entry;
        // and whether the line "Answers waiting to be sent" shows.
        QTest::addColumn<QStringList>("offers");
        QTest::addColumn<bool>("waiting");

        const QStringList nothing;
        const QStringList start{"Start Exam"};
        const QStringList reopen{"menu: Reopen Exam"};

        QTest::newRow("before start") << false << false << false << false << nothing << false;
        QTest::newRow("before start, transmitted") << false << false << false << true << nothing << false;
        QTest::newRow("before start, taken") << false << false << true << false << reopen << true;
        QTest::newRow("inside") << true << false << false << false << start << false;
        QTest::newRow("inside, transmitted, not taken") << true << false << false << true << start << false;
        QTest::newRow("inside, taken")
            << true << false << true << false << QStringList{"Resubmit", "menu: Reopen Exam"} << true;
        QTest::newRow("inside, taken, transmitted")
            << true << false << true << true << QStringList{"Submitted (disabled)", "menu: Reopen Exam"} << false;
        QTest::newRow("after end") << false << true << false << false << reopen << false;
        QTest::newRow("after end, taken") << false << true << true << false << reopen << true;
        QTest::newRow("after end, taken, transmitted") << false << true << true << true << reopen << false;
    }

    void offersFollowTheFacts()
    {
        QFETCH(bool, insideWindow);
        QFETCH(bool, afterEnd);
        QFETCH(bool, taken);
        QFETCH(bool, transmitted);
        QFETCH(QStringList, offers);
        QFETCH(bool, waiting);

        const ExamCardRules rules{insideWindow, afterEnd, taken, transmitted};
        QStringList offered;
        if (rules.offersStart())
            offered << QStringLiteral("Start Exam");
        if (rules.offersResubmit())
            offered << QStringLiteral("Resubmit");
        if (rules.showsSubmitted())
            offered << QStringLiteral("Submitted (disabled)");
        if (rules.offersReopen())
            offered << QStringLiteral("menu: Reopen Exam");
        QCOMPARE(offered, offers);
        QCOMPARE(rules.answersWaiting(), waiting);
    }
};

QTEST_GUILESS_MAIN(TestExamCardRules)
#include "test_exam_card_rules.moc"
