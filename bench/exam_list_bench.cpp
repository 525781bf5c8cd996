// The exam list's cost, measured in the app's own process on the offscreen
// platform; figures only, nothing passes or fails: "View" on a class of 20
// exams of 50 questions each, with 200,000 rows in the answers log, to the
// list's first painted frame (the placeholder) and to its first painted card.
// Usage: exam_list_bench [--runs N]

#include "blocs/exam/exam_bloc.h"
#include "data/database/class_list_dao.h"
#include "data/database/database_helper.h"
#include "data/database/exam_dao.h"
#include "data/database/exam_item_dao.h"
#include "data/models/json_records.h"
#include "platform/process_services.h"
#include "platform/sqlite/sqlite_database.h"
#include "platform/ui/navigator.h"
#include "platform/window/window_manager.h"
#include "screens/exam_list/components/exam_list_card_widget.h"
#include "screens/exam_list/exam_list_screen.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Stores one class with its answers, then repeats the same step: build the list screen, push it on
// the navigator, wait for a card's paint, and pop it again. A PaintWatcher made anew for each run
// takes both times from paint events it sees through an application-wide filter, since the cards
// may not exist yet when the wait begins. The times of the runs are gathered in two lists, and
// their medians are printed after the last run.
constexpr int Exams = 20;
constexpr int Questions = 50;
constexpr int LogRows = 200000;

// Blocks the caller until the task has finished, so the lambda given to run() below can capture a
// local by reference.
template <typename T>
T await(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}

// Class 5 with exams 1 to 20, open now, of 50 questions each; user 1 has
// answered every question; other users, classes and exams fill the log.
void storeClass()
{
    const QDateTime now = QDateTime::currentDateTime();
    const std::string start = now.addSecs(-3600).toString(Qt::ISODate).toStdString();
    const std::string end = now.addSecs(7200).toString(Qt::ISODate).toStdString();
    std::string exams = "[";
    std::string items = "[";
    for (int exam = 1; exam <= Exams; ++exam) {
        exams += (exam > 1 ? "," : "") + std::string(R"({"id":)") + std::to_string(exam)
                 + R"(,"classlist_id":5,"term":"Exam )" + std::to_string(exam)
                 + R"(","time_limit":60,"start_date_time":")" + start + R"(","end_date_time":")" + end + R"("})";
        for (int question = 0; question < Questions; ++question) {
            // Exam 3 gets question ids 3000 to 3049; the SQL below computes the same ids with a
            // literal 50 and 1000, so the two must change together.
            const int id = exam * 1000 + question;
            items += (items.size() > 1 ? "," : "") + std::string(R"({"id":)") + std::to_string(id) + R"(,"exam_id":)"
                     + std::to_string(exam) + R"(,"points":2,"description":"Question )" + std::to_string(question + 1)
                     + R"("})";
        }
    }
    await(ClassListDao::instance().insertClassList(
        JsonRecords::parseList<ClassListModel>(R"([{"id":5,"name":"Biology"}])")));
    await(ExamDao::instance().insertExams(JsonRecords::parseList<ExamModel>(exams + "]")));
    await(ExamItemDao::instance().insertExamItems(JsonRecords::parseList<ExamItemModel>(items + "]")));

    const int mine = Exams * Questions;
    await(DatabaseHelper::instance().run([&](SqliteDatabase &database) {
        database.execute("BEGIN");
        // 199,000 rows of users 2 to 401, never user 1. They fall partly on the same class and
        // exams, so a lookup has to tell the users apart: i = 45 gives user 47, class 5, exam 6
        // and question 6045.
        database.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                         + std::to_string(LogRows - mine)
                         + ") INSERT INTO responses_log (user_id, classlist_id, exam_id, exam_item_id, responses) "
                           "SELECT 2 + i % 400, 5 + i % 3, 1 + i % 40, (1 + i % 40) * 1000 + i % 50, "
                           "'an earlier answer ' || i FROM n");
        database.execute("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < "
                         + std::to_string(mine - 1)
                         + ") INSERT INTO responses_log (user_id, classlist_id, exam_id, exam_item_id, responses) "
                           "SELECT 1, 5, 1 + i / 50, (1 + i / 50) * 1000 + i % 50, 'my answer' FROM n");
        database.execute("COMMIT");
    }));
}

// The middle value, or the upper of the two middle ones for an even count: index 10 of 21, index 2
// of 4. Needs at least one value.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Notes the first paint of the list and of any card, and ends the wait at the card.
class PaintWatcher final : public QObject {
public:
    PaintWatcher() { qApp->installEventFilter(this); }
    ~PaintWatcher() override { qApp->removeEventFilter(this); }

    // The clock starts here, after the screen's constructor has run, so both times count from just
    // before the push. Paints before this call are ignored, as m_screen is still null.
    void start(QWidget *screen)
    {
        m_screen = screen;
        m_clock.start();
    }
    void waitForCard()
    {
        // A card may already have been painted during the push; its quit() would then have come
        // before exec() and could not end the loop.
        if (m_cardMs < 0)
            m_loop.exec();
    }
    double listMs() const { return m_listMs; }
    double cardMs() const { return m_cardMs; }

protected:
    // Runs before the widget handles the event, so the times mark the start of a paint, not its
    // end. Returns false throughout, so the widgets still paint.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !m_screen)
            return false;
        if (m_listMs < 0 && watched == m_screen)
            m_listMs = double(m_clock.nsecsElapsed()) / 1e6;
        if (m_cardMs < 0 && qobject_cast<ExamListCardWidget *>(watched)) {
            m_cardMs = double(m_clock.nsecsElapsed()) / 1e6;
            m_loop.quit();
        }
        return false;
    }

private:
    QWidget *m_screen = nullptr;
    QElapsedTimer m_clock;
    QEventLoop m_loop;
    // Negative means not painted yet; only the first paint replaces it.
    double m_listMs = -1;
    double m_cardMs = -1;
};

} // namespace

int main(int argc, char *argv[])
{
    // QApplication chooses its platform when constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dataDir;
    qputenv("VELTRA_DATA_DIR", dataDir.path().toUtf8());
    QApplication app(argc, argv);
    int runs = 21;
    const QStringList arguments = QCoreApplication::arguments();
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == u"--runs")
            runs = arguments[i + 1].toInt();
    }
    ProcessServices services;
    storeClass();

    QWidget window;
    window.resize(1280, 800);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *navigator = new Navigator([] { return new QWidget; });
    layout->addWidget(navigator);
    WindowManager::instance().ensureInitialized();
    WindowManager::instance().setWindow(&window);
    window.show();
    // Without an exposed window the first run would also carry the cost of showing it.
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;

    std::vector<double> listMs;
    std::vector<double> cardMs;
    for (int run = 0; run < runs; ++run) {
        PaintWatcher watcher;
        auto *screen = new ExamListScreen(5, 1);
        watcher.start(screen);
        navigator->push(screen);
        watcher.waitForCard();
        listMs.push_back(watcher.listMs());
        cardMs.push_back(watcher.cardMs());
        // All 20 cards must be there by the first card's paint; otherwise the time would be that
        // of a partial list.
        if (screen->findChildren<ExamListCardWidget *>().size() != Exams) {
            std::fputs("the list did not show every exam\n", stderr);
            return 1;
        }
        navigator->pop();
        // Carries out deletions put off with deleteLater() now; they would otherwise fall into the
        // next run's wait and its figures.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf("%d exams of %d questions, %d rows in the answers log, %d runs\n", Exams, Questions, LogRows, runs);
    std::printf("\"View\" to the list's first frame (placeholder): median %.2f ms\n", median(listMs));
    std::printf("\"View\" to the first painted card: median %.2f ms, min %.2f ms, max %.2f ms\n", median(cardMs),
                *std::min_element(cardMs.begin(), cardMs.end()), *std::max_element(cardMs.begin(), cardMs.end()));
    return 0;
}
