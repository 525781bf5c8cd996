/*
 * Feeds a countdown ticks by hand, through tickNow(), and checks the count it shows, when its
 * callback runs and whether it is ticking. Each test builds its own widget, so no state passes
 * between rows. One test waits for the real timer instead, and the last puts the countdown in a
 * holder inside a window to tell being covered from being hidden.
 */
#include "widgets/countdown_widget.h"

#include "support/tickers.h"

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

class TestCountdownWidget final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void itRunsOnFinishedOnceOneTickAfterZero_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QStringList>("shown");
        // Eleven texts for ten seconds: 10 is shown before any tick, so ten ticks reach 0 and the
        // eleventh runs the callback.
        QTest::newRow("ten, as the focus-loss warning counts") << 10 << QString("10 9 8 7 6 5 4 3 2 1 0").split(u' ');
        QTest::newRow("one") << 1 << QStringList{QStringLiteral("1"), QStringLiteral("0")};
        QTest::newRow("zero: finished on the first tick") << 0 << QStringList{QStringLiteral("0")};
    }

    void itRunsOnFinishedOnceOneTickAfterZero()
    {
        QFETCH(int, seconds);
        QFETCH(QStringList, shown);
        int finished = 0;
        CountdownWidget countdown(seconds, [&] { ++finished; });
        countdown.show();

        // The first text is read before any tick, hence the loop from 1: the row of one second
        // ticks once and collects 1, 0.
        QStringList seen{countdown.text()};
        for (qsizetype tick = 1; tick < shown.size(); ++tick) {
            tickNow(&countdown);
            seen << countdown.text();
        }
        QCOMPARE(seen, shown);
        QCOMPARE(finished, 0);

        tickNow(&countdown);
        QCOMPARE(finished, 1);
        QVERIFY(!countdown.isTicking());
        // A tick after the end must neither run the callback again nor take the count below 0.
        tickNow(&countdown);
        QCOMPARE(finished, 1);
        QCOMPARE(countdown.text(), QStringLiteral("0"));
    }

    void itStartsCountingWhenFirstShown()
    {
        QWidget window;
        auto *countdown = new CountdownWidget(
            10, [] {}, &window);
        // A tick before the window is shown must leave the count at 10.
        tickNow(countdown);
        QVERIFY(!countdown->isTicking());
        QCOMPARE(countdown->count(), 10);

        window.show();
        QVERIFY(countdown->isTicking());
        // A real second passes: the count moves on by itself.
        QTRY_COMPARE_WITH_TIMEOUT(countdown->text(), QStringLiteral("9"), 3000);
    }

    void coveredItGoesOnRemovedItStops_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("ticking");
        QTest::newRow("covered by a later widget") << QStringLiteral("cover") << true;
        QTest::newRow("its window loses the focus") << QStringLiteral("deactivate") << true;
        QTest::newRow("hidden with what holds it") << QStringLiteral("hide parent") << false;
    }

    void coveredItGoesOnRemovedItStops()
    {
        QFETCH(QString, what);
        QFETCH(bool, ticking);
        QWidget window;
        window.resize(300, 200);
        auto *holder = new QWidget(&window);
        auto *countdown = new CountdownWidget(
            10, [] {}, holder);
        (new QVBoxLayout(holder))->addWidget(countdown);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(countdown->isTicking());

        if (what == QStringLiteral("cover")) {
            auto *cover = new QWidget(&window);
            cover->setGeometry(window.rect());
            cover->show();
            cover->raise();
        } else if (what == QStringLiteral("deactivate")) {
            QWidget other;
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
        } else {
            holder->hide();
        }

        QCOMPARE(countdown->isTicking(), ticking);
        // Read right before the tick, because real seconds may have passed while the windows were
        // activated. From 10, a running countdown must give 9 and a stopped one 10 again.
        const int before = countdown->count();
        tickNow(countdown);
        QCOMPARE(countdown->count(), ticking ? before - 1 : before);
    }
};

QTEST_MAIN(TestCountdownWidget)
#include "test_countdown_widget.moc"
