#include "platform/instance_lock.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestInstanceLock final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void oneHolderAtATimeUntilItLetsGo()
    {
        QTemporaryDir dataDirectory;
        auto first = std::make_unique<InstanceLock>(dataDirectory.path());
        QVERIFY(first->tryLock());
        QVERIFY(first->tryLock()); // asking again keeps it

        InstanceLock second(dataDirectory.path());
        QVERIFY(!second.tryLock());

        first.reset();
        QVERIFY(!QFile::exists(dataDirectory.filePath(QStringLiteral("veltra.lock"))));
        QVERIFY(second.tryLock());
        InstanceLock third(dataDirectory.path());
        QVERIFY(!third.tryLock());
    }

    // What a crash or a power cut leaves: the file, with whatever it held.
    void aLeftOverLockFileDoesNotBlock_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("empty") << QByteArray();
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
        leftOver.close();

        InstanceLock lock(dataDirectory.path());
        QVERIFY(lock.tryLock());
        QVERIFY(!InstanceLock(dataDirectory.path()).tryLock());
    }
};

QTEST_GUILESS_MAIN(TestInstanceLock)
#include "test_instance_lock.moc"
