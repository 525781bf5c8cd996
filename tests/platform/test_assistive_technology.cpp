#include "platform/window/assistive_technology.h"

#include <QTest>

#include <unistd.h>

class TestAssistiveTechnology final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void programsAreToldByTheirProcessName_data()
    {
        QTest::addColumn<QString>("processName");
        QTest::addColumn<bool>("assistive");
        QTest::newRow("Orca") << QStringLiteral("orca") << true;
        QTest::newRow("Onboard") << QStringLiteral("onboard") << true;
        QTest::newRow("GNOME magnifier") << QStringLiteral("magnus") << true;
        QTest::newRow("KDE magnifier") << QStringLiteral("kmag") << true;
        // The kernel cuts names at 15 characters.
        QTest::newRow("matchbox keyboard, cut") << QStringLiteral("matchbox-keyboa") << true;
        QTest::newRow("a browser") << QStringLiteral("firefox-esr") << false;
        QTest::newRow("a terminal") << QStringLiteral("xterm") << false;
        QTest::newRow("a name that only begins like one") << QStringLiteral("orcas") << false;
        QTest::newRow("a name that only ends like one") << QStringLiteral("not-orca") << false;
        QTest::newRow("another case") << QStringLiteral("Orca") << false;
        QTest::newRow("no name (no such process)") << QString() << false;
    }

    void programsAreToldByTheirProcessName()
    {
        QFETCH(QString, processName);
        QFETCH(bool, assistive);
        QCOMPARE(AssistiveTechnology::isAssistiveProgram(processName), assistive);
    }

    void theProcessNameIsTheOneTheKernelKeeps()
    {
        QCOMPARE(AssistiveTechnology::processName(getpid()), QStringLiteral("test_assistive_"));
        QCOMPARE(AssistiveTechnology::processName(0), QString());
        QCOMPARE(AssistiveTechnology::processName(-1), QString());
    }
};

QTEST_GUILESS_MAIN(TestAssistiveTechnology)

#include "test_assistive_technology.moc"
