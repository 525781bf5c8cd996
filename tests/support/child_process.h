#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include <cstring>

// A test that runs part of itself in a process of its own: its own
// executable, started with ChildProcess::Flag and the child's arguments.
// The test file defines runChild(argc, argv), where argv[2] on are those
// arguments, and ends with VELTRA_TEST_MAIN_WITH_CHILD(itsTestClass).
namespace ChildProcess {

inline constexpr const char *Flag = "--child";

inline bool isChild(int argc, char *argv[])
{
    return argc > 1 && std::strcmp(argv[1], Flag) == 0;
}

// Sets process up to run this test's executable as the child.
inline void prepare(QProcess &process, const QStringList &arguments = {})
{
    process.setProgram(QCoreApplication::applicationFilePath());
    process.setArguments(QStringList{QString::fromLatin1(Flag)} + arguments);
}

// Starts the child prepared in process and kills it as soon as reached()
// holds (within 30 s), while it still runs: it ends as a crash, with no
// chance to tidy up. Test macros inside: the caller goes on only while
// QTest::currentTestFailed() is false.
template <typename Condition>
void killOnce(QProcess &process, Condition reached)
{
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start();
    QVERIFY(process.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(reached() || process.state() != QProcess::Running, 30000);
    QCOMPARE(process.state(), QProcess::Running);
    process.kill();
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
}

} // namespace ChildProcess

#define VELTRA_TEST_MAIN_WITH_CHILD(TestClass)                                                                         \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        if (ChildProcess::isChild(argc, argv))                                                                         \
            return runChild(argc, argv);                                                                               \
        QCoreApplication app(argc, argv);                                                                              \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
