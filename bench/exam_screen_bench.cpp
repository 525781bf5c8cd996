// The exam screen's costs, measured in the app's own process on the offscreen
// platform; figures only, nothing passes or fails:
// - open: the screen built and pushed to its first painted frame;
// - next: "Next" on an exam of 100 questions while the answers log holds
//   200,000 rows: the event loop blocked from the click until the next
//   question is painted (the save runs inside it), and until the save has
//   reported back;
// - typing: keys due at a steady rate (one every 50 ms, --typing-seconds,
//   default 20) with the autosave on, each from the moment it was due to its
//   character painted; a key due while an autosave writes waits for it. With
//   --answer-kb N the answer typed into starts N KiB long;
// - one autosave: one changed answer written by the autosave;
// - idle: the process's CPU time while the screen sits with its countdown
//   running (real seconds; --idle-seconds, default 60).
// --journal wal runs it all with WAL and synchronous=FULL instead of the
// file's own rollback journal (delete, synchronous=FULL).
// --fsync-delay-ms N makes every sync of the database take N ms more, as on
// an eMMC card, an SD card or an old spinning disk (tools/slow_disk).
// Usage: exam_screen_bench [--idle-seconds N] [--open-runs N] [--typing-seconds N]
//                          [--answer-kb N] [--journal delete|wal] [--fsync-delay-ms N]

#include "blocs/exam_form/answer_autosave.h"
#include "blocs/exam_form/exam_form_bloc.h"
#include "data/database/class_list_dao.h"
#include "data/database/database_helper.h"
#include "data/database/exam_dao.h"
#include "data/database/exam_item_dao.h"
#include "data/models/json_records.h"
#include "data/repositories/exam_repository.h"
#include "platform/process_services.h"
#include "platform/sqlite/sqlite_database.h"
#include "platform/ui/navigator.h"
#include "platform/window/window_manager.h"
#include "screens/exam_form/components/exam_form_buttons.h"
#include "screens/exam_form/components/exam_form_item_widget.h"
#include "screens/exam_form/components/question_pager.h"
#include "screens/exam_form/exam_form_screen.h"
#include "slow_disk.h"
#include "support/exam_screen_parts.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int Questions = 100;
constexpr int LogRows = 200000;

template <typename T>
T await(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}

std::string itemsJson()
{
    std::string json = "[";
    for (int index = 0; index < Questions; ++index) {
        json += (index ? "," : "") + std::string(R"({"id":)") + std::to_string(1000 + index)
                + R"(,"exam_id":7,"points":2,"description":"Explain, in a few sentences, topic )"
                + std::to_string(index + 1) + R"(."})";
    }
    return json + "]";
}

// Exam 7 of class 5 with 100 questions, running for two more hours; user 1
// has answered all of them before; other exams and users fill the log.
ExamModel storeExam()
{
    const QDateTime now = QDateTime::currentDateTime();
    const std::string start = now.addSecs(-3600).toString(Qt::ISODate).toStdString();
    const std::string end = now.addSecs(7200).toString(Qt::ISODate).toStdString();
    await(ClassListDao::instance().insertClassList(
        JsonRecords::parseList<ClassListModel>(R"([{"id":5,"name":"Biology"}])")));
    await(ExamDao::instance().insertExams(JsonRecords::parseList<ExamModel>(
        R"([{"id":7,"classlist_id":5,"term":"Final","time_limit":180,"start_date_time":")" + start
        + R"(","end_date_time":")" + end + R"("}])")));
    await(ExamItemDao::instance().insertExamItems(JsonRecords::parseList<ExamItemModel>(itemsJson())));
    await(DatabaseHelper::instance().run([&](SqliteDatabase &database) {
        database.execute("BEGIN");
        database.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                         + std::to_string(LogRows - Questions)
                         + ") INSERT INTO responses_log (user_id, classlist_id, exam_id, exam_item_id, responses) "
                           "SELECT 2 + i % 400, 5, 100 + i / 4000, 1000 + i % 100, 'an earlier answer ' || i FROM n");
        database.execute("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < "
                         + std::to_string(Questions - 1)
                         + ") INSERT INTO responses_log (user_id, classlist_id, exam_id, exam_item_id, responses) "
                           "SELECT 1, 5, 7, 1000 + i, 'my earlier answer' FROM n");
        database.execute("COMMIT");
    }));
    for (ExamModel &exam : await(ExamRepository().getExams(5, 1))) {
        if (exam.id == 7)
            return std::move(exam);
    }
    std::fputs("exam 7 was not read back\n", stderr);
    std::exit(1);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const auto index = std::min(values.size() - 1, static_cast<std::size_t>(fraction * double(values.size())));
    return values[index];
}

void typeKey(QWidget *field)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(field, &press);
    QApplication::sendEvent(field, &release);
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the loop until the widget has been painted once more.
class PaintWaiter final : public QObject {
public:
    explicit PaintWaiter(QWidget *widget) { widget->installEventFilter(this); }
    void wait()
    {
        if (!m_painted)
            m_loop.exec();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            m_painted = true;
            m_loop.quit();
        }
        return false;
    }

private:
    QEventLoop m_loop;
    bool m_painted = false;
};

bool saveHasEnded(const ExamFormBloc &bloc)
{
    return std::holds_alternative<ExamSavingResponsesSuccessState>(bloc.state())
           || std::holds_alternative<ExamSavingResponsesFailedState>(bloc.state());
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dataDir;
    qputenv("VELTRA_DATA_DIR", dataDir.path().toUtf8());
    QApplication app(argc, argv);
    int idleSeconds = 60;
    int openRuns = 21;
    int typingSeconds = 20;
    int answerKb = 0;
    QString journal = QStringLiteral("delete");
    int fsyncDelayMs = 0;
    const QStringList arguments = QCoreApplication::arguments();
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == u"--idle-seconds")
            idleSeconds = arguments[i + 1].toInt();
        if (arguments[i] == u"--open-runs")
            openRuns = arguments[i + 1].toInt();
        if (arguments[i] == u"--typing-seconds")
            typingSeconds = arguments[i + 1].toInt();
        if (arguments[i] == u"--answer-kb")
            answerKb = arguments[i + 1].toInt();
        if (arguments[i] == u"--journal")
            journal = arguments[i + 1];
        if (arguments[i] == u"--fsync-delay-ms")
            fsyncDelayMs = arguments[i + 1].toInt();
    }
    // Before the first connection: only connections opened later use it.
    SlowDisk::install();
    ProcessServices services;
    const ExamModel exam = storeExam();
    {
        await(DatabaseHelper::instance().run([&](SqliteDatabase &database) {
            database.rawQuery(journal == u"wal" ? "PRAGMA journal_mode = WAL" : "PRAGMA journal_mode = DELETE");
            database.execute("PRAGMA synchronous = FULL");
            std::printf("journal: %s, synchronous: %s\n",
                        std::get<std::string>(database.rawQuery("PRAGMA journal_mode").front().values().front())
                            .c_str(),
                        std::to_string(
                            std::get<std::int64_t>(database.rawQuery("PRAGMA synchronous").front().values().front()))
                            .c_str());
        }));
    }
    // The data is in; from here on every sync is as slow as asked.
    SlowDisk::setSyncDelay(std::chrono::milliseconds(fsyncDelayMs));
    std::printf("each sync takes %d ms more\n", fsyncDelayMs);

    QWidget window;
    window.resize(1280, 800);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *navigator = new Navigator([] { return new QWidget; });
    layout->addWidget(navigator);
    WindowManager::instance().ensureInitialized();
    WindowManager::instance().setWindow(&window);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;

    // Open: build, push, first frame. Each screen is let go before the next.
    std::vector<double> openMs;
    for (int run = 0; run < openRuns; ++run) {
        QElapsedTimer clock;
        clock.start();
        auto *screen = new ExamFormScreen(exam, 1);
        PaintWaiter painted(screen);
        navigator->push(screen);
        painted.wait();
        openMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        navigator->pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A question page built and painted for the first time.
    std::vector<double> firstBuildMs;
    {
        auto *fresh = new ExamFormScreen(exam, 1);
        navigator->push(fresh);
        QTest::qWait(0);
        for (int question = 1; question < 40; ++question) {
            QElapsedTimer clock;
            clock.start();
            questionPagerOf(fresh)->moveTo(question);
            window.repaint();
            firstBuildMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        navigator->pop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Next, from the first question to the last, typing a little on each.
    auto *screen = new ExamFormScreen(exam, 1);
    navigator->push(screen);
    QTest::qWait(0);
    std::vector<double> blockedMs;
    std::vector<double> savedMs;
    for (int question = 0; question + 1 < Questions; ++question) {
        currentPageOf(screen)->answerField()->insertPlainText(QStringLiteral(" and more"));
        QPushButton *next = currentPageOf(screen)->buttons()->forwardButton();
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(next, Qt::LeftButton);
        window.repaint();
        blockedMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        while (!saveHasEnded(*examFormBlocOf(screen)))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        savedMs.push_back(double(clock.nsecsElapsed()) / 1e6);
    }

    // The parts of "Next": the save alone, and the move alone (by the list).
    std::vector<double> saveOnlyMs;
    std::vector<double> moveOnlyMs;
    for (int run = 0; run < 30; ++run) {
        QElapsedTimer clock;
        clock.start();
        screen->saveResponse();
        while (!saveHasEnded(*examFormBlocOf(screen)))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        saveOnlyMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.restart();
        questionPagerOf(screen)->moveTo(run % 2 ? 10 : 60);
        window.repaint();
        moveOnlyMs.push_back(double(clock.nsecsElapsed()) / 1e6);
    }

    // Typing with the autosave on. Keys fall due on a fixed schedule, as a
    // keyboard sends them whatever the app is doing; the loop types each due
    // key as soon as it is free, then paints.
    QPlainTextEdit *field = currentPageOf(screen)->answerField();
    field->setFocus();
    if (answerKb > 0) {
        // Prose: words, and a paragraph every few lines.
        const QString paragraph =
            QStringLiteral("The cell membrane controls what enters and leaves the cell. ").repeated(8) + u'\n';
        field->setPlainText(paragraph.repeated(answerKb * 1024 / int(paragraph.size()) + 1).left(answerKb * 1024));
        field->moveCursor(QTextCursor::End);
    }
    QCoreApplication::processEvents();
    std::vector<double> keyMs;
    int autosaves = 0;
    QObject::connect(autosaveOf(screen), &AnswerAutosave::saved, &app, [&autosaves] { ++autosaves; });
    {
        constexpr int KeyIntervalMs = 50;
        const int keys = typingSeconds * 1000 / KeyIntervalMs;
        QElapsedTimer typingClock;
        typingClock.start();
        QEventLoop typingLoop;
        QTimer poll;
        poll.setTimerType(Qt::PreciseTimer);
        QObject::connect(&poll, &QTimer::timeout, &app, [&] {
            while (int(keyMs.size()) < keys
                   && double(typingClock.nsecsElapsed()) / 1e6 >= double(keyMs.size() + 1) * KeyIntervalMs) {
                const double due = double(keyMs.size() + 1) * KeyIntervalMs;
                typeKey(field);
                field->viewport()->repaint();
                keyMs.push_back(double(typingClock.nsecsElapsed()) / 1e6 - due);
            }
            if (int(keyMs.size()) == keys)
                typingLoop.quit();
        });
        poll.start(1);
        typingLoop.exec();
    }

    // One autosave: one changed answer, written.
    std::vector<double> autosaveMs;
    for (int run = 0; run < 30; ++run) {
        typeKey(field);
        const int before = autosaves;
        QElapsedTimer clock;
        clock.start();
        autosaveOf(screen)->saveNow();
        while (autosaves == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        autosaveMs.push_back(double(clock.nsecsElapsed()) / 1e6);
    }

    // Idle, with the countdown ticking once a second.
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(idleSeconds * 1000, &app, &QCoreApplication::quit);
    QApplication::exec();
    const double idleCpu = cpuSeconds() - cpuBefore;
    const double idleWall = double(wall.elapsed()) / 1000.0;

    std::printf("open to first frame: median %.2f ms, min %.2f ms (%d runs)\n", median(openMs),
                *std::min_element(openMs.begin(), openMs.end()), openRuns);
    std::printf("next, loop blocked click to painted: median %.2f ms, p99 %.2f ms, max %.2f ms (%d clicks, %d log "
                "rows)\n",
                median(blockedMs), percentile(blockedMs, 0.99), *std::max_element(blockedMs.begin(), blockedMs.end()),
                Questions - 1, LogRows);
    std::printf("next, click to save reported: median %.2f ms\n", median(savedMs));
    std::printf("a question page built and painted the first time: median %.2f ms\n", median(firstBuildMs));
    std::printf("  of which the save: median %.2f ms; the move and paint: median %.2f ms\n", median(saveOnlyMs),
                median(moveOnlyMs));
    std::printf("typing with autosave (answer of %d KiB): key due to painted p50 %.2f ms, p99 %.2f ms, max %.2f ms "
                "(%zu keys, %d autosaves)\n",
                answerKb, percentile(keyMs, 0.5), percentile(keyMs, 0.99),
                *std::max_element(keyMs.begin(), keyMs.end()), keyMs.size(), autosaves);
    std::printf("one autosave (one answer): median %.2f ms, p90 %.2f ms\n", median(autosaveMs),
                percentile(autosaveMs, 0.9));
    std::printf("idle with countdown: %.3f s CPU in %.1f s = %.2f %% of a core\n", idleCpu, idleWall,
                100.0 * idleCpu / idleWall);
    return 0;
}
