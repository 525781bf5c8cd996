#include "platform/errors/failure.h"
#include "platform/settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSettings final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_directory;

private Q_SLOTS:
    void init()
    {
        qputenv("VELTRA_CONFIG_FILE", m_directory.filePath(QStringLiteral("veltra.ini")).toUtf8());
        qunsetenv("VELTRA_SERVER_BASE_URL");
        qunsetenv("VELTRA_API_KEY");
        QFile::remove(Settings::settingsFilePath());
    }

    void environmentOverridesTheFile()
    {
        QFile file(Settings::settingsFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("serverBaseUrl=https://school.example\napiKey=from-the-file\n");
        file.close();
        QCOMPARE(Settings::serverBaseUrl(), QStringLiteral("https://school.example"));
        QCOMPARE(Settings::apiKey(), QStringLiteral("from-the-file"));
        qputenv("VELTRA_API_KEY", "from-the-env");
        QCOMPARE(Settings::apiKey(), QStringLiteral("from-the-env"));
    }

    void missingSettingNamesItself()
    {
        try {
            Settings::connectivityProbeUrl();
            QFAIL("no error raised");
        } catch (const Failure &error) {
            QVERIFY2(QString::fromStdString(error.textForm())
                         .startsWith(u"Exception: Missing setting connectivityProbeUrl: set VELTRA_CONNECTIVITY_PROBE_URL"),
                     error.what());
        }
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
