#include "platform/ui/card_grid_layout.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

class TestCardGridLayout final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void columnsFollowTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("cardWidth");
        QTest::addColumn<int>("columns");
        // Cards of 200 with 10 between: three need 620, two 410.
        QTest::newRow("wide: three, no more") << 1350 << 200 << 3;
        QTest::newRow("exactly three") << 620 << 200 << 3;
        QTest::newRow("a pixel short of three") << 619 << 200 << 2;
        QTest::newRow("exactly two") << 410 << 200 << 2;
        QTest::newRow("a pixel short of two") << 409 << 200 << 1;
        QTest::newRow("narrower than one card: still one") << 120 << 200 << 1;
        QTest::newRow("cards without a least width") << 300 << 0 << 3;
    }

    void columnsFollowTheWidth()
    {
        QFETCH(int, width);
        QFETCH(int, cardWidth);
        QFETCH(int, columns);
        QCOMPARE(CardGridLayout::columnsFor(width, cardWidth, 10, 3), columns);
    }

    void cardsFillRowsAndNeverLeaveTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("three a row") << 700 << 3;
        QTest::newRow("two a row") << 500 << 2;
        QTest::newRow("one a row") << 300 << 1;
    }

    // Five cards of least width 200 and height 100: rows of as many as
    // fit, each card inside the grid's width, the grid as tall as its rows.
    void cardsFillRowsAndNeverLeaveTheWidth()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QWidget grid;
        auto *layout = new CardGridLayout(3, 10, &grid);
        QList<QWidget *> cards;
        for (int i = 0; i < 5; ++i) {
            auto *card = new QWidget(&grid);
            card->setMinimumWidth(200);
            card->setFixedHeight(100);
            layout->addWidget(card);
            cards << card;
        }
        const int rows = (5 + columns - 1) / columns;
        QCOMPARE(layout->heightForWidth(width), rows * 100 + (rows - 1) * 10);
        grid.resize(width, layout->heightForWidth(width));
        layout->activate();
        QCOMPARE(layout->columns(), columns);
        for (int i = 0; i < cards.size(); ++i) {
            const QRect at = cards[i]->geometry();
            QVERIFY2(grid.rect().contains(at),
                     qPrintable(QStringLiteral("card %1 at %2,%3").arg(i).arg(at.x()).arg(at.y())));
            QCOMPARE(at.y(), (i / columns) * 110);
            QVERIFY(at.width() >= 200);
        }
    }

    void aScrollAreaScrollsOnlyWhatTheWidthNeeds_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("three a row: two rows fit") << 700 << false;
        QTest::newRow("one a row: four rows do not") << 300 << true;
    }

    // Four cards of 200 by 100 in a scroll area 300 high: it scrolls only
    // where the columns its width holds leave rows below its bottom.
    void aScrollAreaScrollsOnlyWhatTheWidthNeeds()
    {
        QFETCH(int, width);
        QFETCH(bool, scrolls);
        QScrollArea area;
        area.setFrameShape(QFrame::NoFrame);
        area.setWidgetResizable(true);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *grid = new QWidget;
        auto *layout = new CardGridLayout(3, 10, grid);
        for (int i = 0; i < 4; ++i) {
            auto *card = new QWidget(grid);
            card->setMinimumWidth(200);
            card->setFixedHeight(100);
            layout->addWidget(card);
        }
        area.setWidget(grid);
        area.resize(width, 300);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QTRY_COMPARE(area.verticalScrollBar()->maximum() > 0, scrolls);
        QVERIFY(grid->width() <= area.viewport()->width());
    }
};

QTEST_MAIN(TestCardGridLayout)
#include "test_card_grid_layout.moc"
