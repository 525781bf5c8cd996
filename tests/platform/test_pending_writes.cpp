#include "platform/pending_writes.h"
#include "platform/process_services.h"
#include "support/child_process.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace {

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// The child: asks to quit with "writes" writes under way, each ending one
// turn of the event loop after the one before; says what it sees.
int runChild(int argc, char *argv[])
{
    const int writesUnderWay = argc > 2 ? std::atoi(argv[2]) : 0;
    QCoreApplication app(argc, argv);
    ProcessServices services;
    std::vector<std::unique_ptr<PendingWrites::Token>> writes;
    for (int i = 0; i < writesUnderWay; ++i)
        writes.push_back(std::make_unique<PendingWrites::Token>());
    // Had the quit come too early, exec() would return before these run.
    std::function<void()> endOneWrite = [&] {
        if (writes.empty())
            return;
        say("write ended");
        writes.pop_back();
        QTimer::singleShot(0, &app, endOneWrite);
    };
    QTimer::singleShot(0, &app, endOneWrite);
    QTimer::singleShot(10000, &app, [] { QCoreApplication::exit(7); });
    services.pendingWrites().quitWhenIdle();
    const int code = QCoreApplication::exec();
    say("quit");
    return code;
}

} // namespace

// The app quits after its window closed only once the writes under way have landed.
class TestPendingWrites final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void quitsOnlyAfterTheLastWriteEnds_data()
    {
        QTest::addColumn<int>("writes");
        QTest::addColumn<QString>("output");
        QTest::newRow("nothing written") << 0 << "quit\n";
        QTest::newRow("one write") << 1 << "write ended\nquit\n";
        QTest::newRow("two writes") << 2 << "write ended\nwrite ended\nquit\n";
    }

    void quitsOnlyAfterTheLastWriteEnds()
    {
        QFETCH(int, writes);
        QFETCH(QString, output);
        QProcess child;
        ChildProcess::prepare(child, {QString::number(writes)});
        child.start();
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(QString::fromLocal8Bit(child.readAllStandardOutput()), output);
        // 0 from the quit; the watchdog's 7 would mean it never came.
        QCOMPARE(child.exitCode(), 0);
    }

    void aWriteOutlivingStartUpsObjectsIsHarmless()
    {
        std::optional<PendingWrites::Token> late;
        {
            ProcessServices services;
            late.emplace();
            QCOMPARE(services.pendingWrites().running(), 1);
        }
        late.reset(); // would touch the freed tracker
    }
};

VELTRA_TEST_MAIN_WITH_CHILD(TestPendingWrites)

#include "test_pending_writes.moc"
