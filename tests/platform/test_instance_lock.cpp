/*
 * Exercises the lock that lets one instance run per data folder, with several InstanceLock objects
 * in one process standing for several starts of the program. Each test works in its own temporary
 * folder. A refused lock has two distinct outcomes: held elsewhere with an empty problem text, or
 * not held with a text saying what failed. Raising the running instance needs an order: the holder
 * locks, then listens, and only then can a later start reach it.
 */
#include "platform/instance_lock.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>

class TestInstanceLock final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void oneHolderAtATimeUntilItLetsGo()
    {
        QTemporaryDir dataDirectory;
        // Kept by pointer so that the holder can be destroyed halfway through the test.
        auto first = std::make_unique<InstanceLock>(dataDirectory.path());
        QVERIFY(first->tryLock());
        QVERIFY(first->tryLock()); // asking again keeps it

        InstanceLock second(dataDirectory.path());
        QVERIFY(!second.tryLock());
        // Only this makes "already running".
        QVERIFY(second.isHeldElsewhere());
        QCOMPARE(second.problem(), std::string());

        // Destroying the holder removes the file and frees the lock. The object refused before can
        // then take it, and a third one is refused in its turn.
        first.reset();
        QVERIFY(!QFile::exists(dataDirectory.filePath(QStringLiteral("veltra.lock"))));
        QVERIFY(second.tryLock());
        InstanceLock third(dataDirectory.path());
        QVERIFY(!third.tryLock());
    }

    void aLaterStartAsksTheHolderToComeToTheFront()
    {
        QTemporaryDir dataDirectory;
        InstanceLock holder(dataDirectory.path());
        QVERIFY(holder.tryLock());
        InstanceLock later(dataDirectory.path());
        QVERIFY(!later.askRunningInstanceToRaise()); // nobody listens yet

        QSignalSpy raised(&holder, &InstanceLock::raiseRequested);
        holder.listenForRaiseRequests();
        // QDir lists sockets only with the System filter. The pattern is not tied to this test's
        // folder, so another veltra-* socket in the temporary directory is checked as well.
        const QStringList sockets = QDir(QDir::tempPath()).entryList({QStringLiteral("veltra-*")}, QDir::System);
        QVERIFY(!sockets.isEmpty());
        for (const QString &socket : sockets) {
            // Only this account may ask.
            const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                              | QFile::WriteOther | QFile::ExeOther;
            // The mask keeps the group and other bits: owner-only read and write leaves nothing,
            // while a group-readable socket would leave ReadGroup and fail.
            QCOMPARE(QFile::permissions(QDir(QDir::tempPath()).filePath(socket)) & others, QFile::Permissions());
        }
        // The asking side blocks until the holder answers or its time is up;
        // in one process the holder answers once the loop runs again.
        QVERIFY(later.askRunningInstanceToRaise());
        QTRY_COMPARE(raised.count(), 1);
    }

    // No live holder, but no lock either: never "already running", and the
    // reason names the path and the system's words.
    void aLockThatCannotBeMadeSaysWhy_data()
    {
        QTest::addColumn<QString>("below");
        QTest::addColumn<QString>("problem");
        // "file" is created as a regular file, so no folder can be made below it.
        QTest::newRow("the folder's place is a file")
            << "file/veltra"
            << "The data folder %D/file/veltra cannot be made: Not a directory";
        // veltra.lock is itself created as a folder here, so opening it for writing fails.
        QTest::newRow("the lock's place is a folder")
            << "data"
            << "The lock file %D/data/veltra.lock cannot be opened: Is a directory";
    }

    void aLockThatCannotBeMadeSaysWhy()
    {
        QFETCH(QString, below);
        QFETCH(QString, problem);
        QTemporaryDir root;
        QFile file(root.filePath(QStringLiteral("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("data/veltra.lock"))));

        InstanceLock lock(root.filePath(below));
        QVERIFY(!lock.tryLock());
        QVERIFY(!lock.isHeldElsewhere());
        // %D stands for the temporary path, known only at run time. The text is copied first
        // because replace() changes the string it is called on.
        QCOMPARE(QString::fromStdString(lock.problem()), QString(problem).replace(QStringLiteral("%D"), root.path()));
    }

    // What a crash or a power cut leaves: the file, with whatever it held.
    void aLeftOverLockFileDoesNotBlock_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("empty") << QByteArray();
        // The test's own id, so the process is certainly alive: a lock that went by the written id
        // would wrongly refuse.
        QTest::newRow("a live process's id") << QByteArray::number(QCoreApplication::applicationPid()) + '\n';
        QTest::newRow("an older lock's note") << QByteArray("1\nveltra\nlab-pc-07\nboot-id\n");
    }

    void aLeftOverLockFileDoesNotBlock()
    {
        QFETCH(QByteArray, contents);
        QTemporaryDir dataDirectory;
        QFile leftOver(dataDirectory.filePath(QStringLiteral("veltra.lock")));
        QVERIFY(leftOver.open(QIODevice::WriteOnly));
        leftOver.write(contents);
        // Closed first, so the contents are on file and no handle of the test's is left when the
        // lock is tried.
        leftOver.close();

        InstanceLock lock(dataDirectory.path());
        QVERIFY(lock.tryLock());
        // Taking over an old file has to give a working lock, one that still turns the next start
        // away.
        QVERIFY(!InstanceLock(dataDirectory.path()).tryLock());
    }
};

QTEST_GUILESS_MAIN(TestInstanceLock)
#include "test_instance_lock.moc"
