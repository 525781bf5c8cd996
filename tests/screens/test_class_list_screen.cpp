#include "blocs/class_list_student/class_list_student_bloc.h"
#include "platform/process_services.h"
#include "platform/ui/shimmer.h"
#include "screens/class_list/class_list_screen.h"
#include "screens/class_list/components/class_list_item_widget.h"
#include "screens/class_list/components/class_list_shimmer_loading.h"
#include "screens/exam_list/exam_list_screen.h"
#include "support/screen_arrange.h"
#include "support/tab_order.h"
#include "support/test_database.h"
#include "widgets/app_bar_widget.h"
#include "widgets/test_shell.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

namespace {

// Student 10 (account 1) is enrolled in classes 7, 3 and 8 (whose class row
// is missing), and was in class 9 (enrolment deleted). Student 20 is in class 4.
void enrolStudents(TestDatabase &database)
{
    // Class 9 has a row like the others, so its absence from the cards can only come from the
    // deleted enrolment.
    database.execute("INSERT INTO class_list (id, name, code) VALUES"
                     " (3, 'Chemistry for the second year, with laboratory work every week', 'CHEM-3'),"
                     " (4, 'History', 'HIST-4'), (7, 'Biology', 'BIO-7'), (9, 'Physics', 'PHYS-9')");
    // The enrolment ids run in the order of classes 7, 3, 8. Cards in enrolment order would begin
    // with BIO-7; the card test expects CHEM-3 first, which tells sorting by class id apart from
    // it.
    database.execute("INSERT INTO class_list_students (id, class_list_id, student_id, deleted_at) VALUES"
                     " (100, 7, 10, NULL), (101, 3, 10, NULL), (102, 8, 10, NULL),"
                     " (103, 9, 10, '2026-01-01 00:00:00'), (104, 4, 20, NULL)");
    database.execute("INSERT INTO exams (id, classlist_id, term, deleted_at) VALUES"
                     " (31, 3, 'Midterm', NULL), (32, 3, 'Final', NULL), (33, 3, 'Old', '2026-01-01 00:00:00'),"
                     " (41, 4, 'History test', NULL), (81, 8, 'Quiz', NULL)");
}

QList<ClassListItemWidget *> cardsOf(const ClassListScreen &screen)
{
    QList<ClassListItemWidget *> cards = screen.findChildren<ClassListItemWidget *>();
    // In reading order: row by row, left to right.
    std::sort(cards.begin(), cards.end(),
              [](const QWidget *a, const QWidget *b) { return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x()); });
    return cards;
}

// Reads the accessible name because the visible text may be shortened. The card must have a label
// with this object name.
QString cardText(const ClassListItemWidget *card, const QString &name)
{
    return card->findChild<QLabel *>(name)->accessibleName();
}

} // namespace

class TestClassListScreen final : public QObject {
    Q_OBJECT

    ProcessServices m_services;
    // Members are destroyed in reverse order, so the shell goes before the database and both go
    // before m_services, the same order as in cleanup().
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<TestShell> m_shell;

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each row of a data-driven one.
    void init()
    {
        m_database = std::make_unique<TestDatabase>();
        m_shell = std::make_unique<TestShell>();
        // The checks on card positions count on this width giving three cards in a row.
        m_shell->window->resize(1000, 700);
    }

    void cleanup()
    {
        // The shell goes first, so the screens are gone while the database they read still exists.
        m_shell.reset();
        m_database.reset();
    }

    void loadedClassesShowAsCardsByClassId()
    {
        enrolStudents(*m_database);
        ClassListStudentBloc bloc;
        ClassListScreen *screen = ScreenArrange::openClassList(*m_shell, bloc, ScreenArrange::student(10, 1));
        QVERIFY(screen);

        QCOMPARE(screen->findChild<AppBarWidget *>()->title(), QStringLiteral("C L A S S  L I S T"));
        const QList<ClassListItemWidget *> cards = cardsOf(*screen);
        QStringList codes;
        for (const ClassListItemWidget *card : cards)
            codes << cardText(card, QStringLiteral("classListItemCode"));
        // Deleted enrolments and other students' classes are left out; a
        // missing class still has its card, without code or name.
        QCOMPARE(codes, (QStringList{QStringLiteral("CHEM-3"), QStringLiteral("BIO-7"), QString()}));
        QCOMPARE(cardText(cards[1], QStringLiteral("classListItemName")), QStringLiteral("Biology"));
        // Three a row, 200 high, 10 apart.
        QCOMPARE(cards[0]->y(), cards[1]->y());
        QCOMPARE(cards[1]->x() - cards[0]->geometry().right() - 1, ClassListScreen::Spacing);
        QCOMPARE(cards[0]->height(), 200);
        // As many exams as each class's exam list shows: deleted ones and
        // other classes' left out.
        QStringList examCounts;
        for (const ClassListItemWidget *card : cards)
            examCounts << card->findChild<QLabel *>(QStringLiteral("classListItemExams"))->text();
        QCOMPARE(examCounts,
                 (QStringList{QStringLiteral("Exams: 2"), QStringLiteral("Exams: 0"), QStringLiteral("Exams: 1")}));
        // A long name is cut to two lines; a screen reader still gets all of it.
        auto *longName = cards[0]->findChild<QLabel *>(QStringLiteral("classListItemName"));
        QVERIFY(longName->text().count(u'\n') <= 1);
        QVERIFY2(longName->text().endsWith(QChar(0x2026)), qPrintable(longName->text()));
        QVERIFY(longName->accessibleName().endsWith(u"every week"));
    }

    void tabFollowsReadingOrder()
    {
        enrolStudents(*m_database);
        ClassListStudentBloc bloc;
        ClassListScreen *screen = ScreenArrange::openClassList(*m_shell, bloc, ScreenArrange::student(10, 1));
        QVERIFY(screen);

        // The bar, then each card's "View", card by card as they read.
        QCOMPARE(TabOrder::stopNames(screen), (QStringList{QStringLiteral("Close App"), QStringLiteral("View"),
                                                           QStringLiteral("View"), QStringLiteral("View")}
                                                   .join(QStringLiteral(", "))));
        QCOMPARE(TabOrder::tabRound(screen), TabOrder::expectedRound(screen));
    }

    // The body follows each state: shimmering tiles while the read runs, and
    // an empty body when there is nothing to show or the read failed.
    void bodyFollowsTheState_data()
    {
        // Each value in a row must have exactly its column's type. A plain 99 would be an int and
        // not match the column, hence the std::int64_t casts.
        QTest::addColumn<std::int64_t>("studentId");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("no enrolments: empty grid") << std::int64_t(99) << QString() << true;
        // One enrolment without a class fails the whole read.
        QTest::newRow("enrolment without class: empty body")
            << std::int64_t(10)
            << QStringLiteral("INSERT INTO class_list_students (id, class_list_id, student_id) VALUES (105, NULL, 10)")
            << false;
        // Here the query itself fails, while in the row above it runs and one of its records
        // cannot be used.
        QTest::newRow("unreadable enrolments: empty body")
            << std::int64_t(10) << QStringLiteral("DROP TABLE class_list_students") << false;
    }

    void bodyFollowsTheState()
    {
        QFETCH(std::int64_t, studentId);
        QFETCH(QString, damage);
        QFETCH(bool, loaded);
        enrolStudents(*m_database);
        if (!damage.isEmpty())
            m_database->execute(damage.toStdString());
        ClassListStudentBloc bloc;
        auto *screen = new ClassListScreen(bloc, ScreenArrange::student(studentId, 1));
        m_shell->navigator->push(screen);
        QVERIFY(m_shell->showActive());
        QVERIFY(!screen->findChild<ClassListShimmerLoading *>());

        // Seen at the moment each state arrives, after the screen has taken it.
        bool shimmerWhileLoading = false;
        connect(&bloc, &BlocNotifier::stateChanged, screen, [&] {
            if (std::holds_alternative<ClassListStudentLoadingState>(bloc.state())) {
                auto *loading = screen->findChild<ClassListShimmerLoading *>();
                shimmerWhileLoading =
                    loading && loading->findChildren<QWidget *>(QStringLiteral("shimmerTile")).size() == 6
                    && loading->findChild<QWidget *>(QStringLiteral("shimmerTiles"))->graphicsEffect();
            }
        });
        bloc.add(FetchClassListStudentEvent{studentId});
        QTRY_VERIFY(!std::holds_alternative<ClassListStudentLoadingState>(bloc.state()));
        QVERIFY(shimmerWhileLoading);
        QCOMPARE(std::holds_alternative<ClassListStudentLoadedState>(bloc.state()), loaded);
        QCOMPARE(std::holds_alternative<ClassListStudentErrorState>(bloc.state()), !loaded);
        QVERIFY(!screen->findChild<ClassListShimmerLoading *>());
        QVERIFY(screen->findChildren<ClassListItemWidget *>().isEmpty());
        QVERIFY(screen->findChildren<QLabel *>(QStringLiteral("errorPageMessage")).isEmpty());
    }

    // "View" opens the class's exams for the account, not the student record.
    void viewOpensTheClassExamsForTheAccount()
    {
        enrolStudents(*m_database);
        ClassListStudentBloc bloc;
        ClassListScreen *screen = ScreenArrange::openClassList(*m_shell, bloc, ScreenArrange::student(10, 1));
        QVERIFY(screen);
        QTRY_COMPARE(cardsOf(*screen).size(), 3);

        auto *view = cardsOf(*screen)[1]->findChild<QPushButton *>(QStringLiteral("classListItemViewButton"));
        QCOMPARE(view->text(), QStringLiteral("View"));
        QTest::mouseClick(view, Qt::LeftButton);
        auto *exams = qobject_cast<ExamListScreen *>(m_shell->navigator->current());
        QVERIFY(exams);
        QCOMPARE(exams->classListId(), std::int64_t(7));
        QCOMPARE(exams->userId(), std::int64_t(1));

        // Back from the exams, the list is still there.
        QVERIFY(m_shell->navigator->pop());
        QCOMPARE(m_shell->navigator->current(), screen);
        QCOMPARE(cardsOf(*screen).size(), 3);
    }

    // The shimmer draws only what its widget paints, in its own colours.
    void shimmerPaintsOnlyTheTiles()
    {
        ClassListShimmerLoading loading;
        loading.resize(620, 600);
        auto *tiles = loading.findChild<QWidget *>(QStringLiteral("shimmerTiles"));
        auto *shimmer = qobject_cast<Shimmer *>(tiles->graphicsEffect());
        QVERIFY(shimmer);
        // A fixed point of the animation makes the pixel colours the same in every run.
        shimmer->freezeAt(0.5);
        QImage image(loading.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels. Starting from transparent lets an alpha of 0 below
        // mean that nothing was drawn.
        image.fill(Qt::transparent);
        // Without DrawWindowBackground in the flags the widget's own background stays out of the
        // picture. Rendering also lays out the hidden widget, so tile positions are read after it.
        loading.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);

        const QWidget *tile = tiles->findChild<QWidget *>(QStringLiteral("shimmerTile"));
        const QPoint inTile = tile->mapTo(&loading, tile->rect().center());
        const QColor colour = image.pixelColor(inTile);
        // Grey between the two colours, not the tile's white.
        QVERIFY2(colour.red() >= shimmer->baseColor().red() - 1 && colour.red() <= shimmer->highlightColor().red() + 1,
                 qPrintable(colour.name()));
        QCOMPARE(colour.red(), colour.blue());
        // Between two tiles nothing is drawn.
        const QPoint gap(tile->mapTo(&loading, QPoint(tile->width() + ClassListShimmerLoading::Spacing / 2, 10)));
        // The point lies half a spacing to the right of the tile: with a width of 200 and a
        // spacing of 10, x is 205, between 200 and 210.
        QCOMPARE(image.pixelColor(gap).alpha(), 0);
    }

    // Screen readers find every card's button by its text.
    void controlsAreNamedByTheirText()
    {
        enrolStudents(*m_database);
        ClassListStudentBloc bloc;
        ClassListScreen *screen = ScreenArrange::openClassList(*m_shell, bloc, ScreenArrange::student(10, 1));
        QVERIFY(screen);
        QTRY_COMPARE(cardsOf(*screen).size(), 3);
        for (QPushButton *button : screen->findChildren<QPushButton *>()) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
            QVERIFY(accessible);
            QCOMPARE(accessible->text(QAccessible::Name), button->text());
        }
    }

    // A card is a group named by its class, as Orca reads it on the way in;
    // each "View" says which class it opens, its visible text unchanged.
    void cardsAreGroupsNamedByTheirClass()
    {
        enrolStudents(*m_database);
        ClassListStudentBloc bloc;
        ClassListScreen *screen = ScreenArrange::openClassList(*m_shell, bloc, ScreenArrange::student(10, 1));
        QVERIFY(screen);
        QTRY_COMPARE(cardsOf(*screen).size(), 3);

        QStringList groups;
        QStringList views;
        for (ClassListItemWidget *card : cardsOf(*screen)) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(card);
            QVERIFY(accessible);
            QCOMPARE(accessible->role(), QAccessible::Grouping);
            groups << accessible->text(QAccessible::Name) + u'|' + accessible->text(QAccessible::Description);
            auto *view = card->findChild<QPushButton *>(QStringLiteral("classListItemViewButton"));
            QCOMPARE(view->text(), QStringLiteral("View"));
            views << QAccessible::queryAccessibleInterface(view)->text(QAccessible::Description);
        }
        QCOMPARE(groups,
                 (QStringList{QStringLiteral("CHEM-3|Chemistry for the second year, with laboratory work every week"),
                              QStringLiteral("BIO-7|Biology"), QStringLiteral("|")}));
        QCOMPARE(views,
                 (QStringList{QStringLiteral(
                                  "View: CHEM-3, Chemistry for the second year, with laboratory work every week"),
                              QStringLiteral("View: BIO-7, Biology"), QString()}));
    }
};

// Widgets need a QApplication, which this macro creates. The moc file is included below because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestClassListScreen)
#include "test_class_list_screen.moc"
