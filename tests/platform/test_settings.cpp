/*
 * Drives Settings from outside, through environment variables and settings files in temporary
 * directories, and checks which place wins, how a file is parsed, which values are refused and how
 * the errors read. A typical test writes a file or sets a variable, calls a getter through
 * valueOrError() and compares one string, be it the value or the error. The process environment
 * and the two directories are shared by all tests, so init() resets them before each function and
 * each data row. The expected texts contain the paths of those directories, which is why the paths
 * must be in place before the data tables are built.
 */
#include "platform/errors/failure.h"
#include "platform/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The tests count on Settings looking at its sources again on each call: several change a file or
// a variable between two getter calls and expect the second to see it.
class TestSettings final : public QObject {
    Q_OBJECT

private:
    // Holds the user's veltra.ini, which VELTRA_CONFIG_FILE points to.
    QTemporaryDir m_directory;
    QTemporaryDir m_systemDirectory; // stands in for /etc/xdg

    // Takes the directory as a parameter because one test sets up two system directories.
    static QString systemFilePath(const QTemporaryDir &directory)
    {
        return directory.filePath(QStringLiteral("veltra/veltra.ini"));
    }

    // Opening a file does not create its directory, hence mkpath, which also succeeds if the
    // directory is already there. The file is closed, and so flushed, when the helper returns,
    // before a getter reads it. A failed QVERIFY leaves only this helper; the calling test runs
    // on, marked as failed.
    void writeSystemFile(const QByteArray &content)
    {
        QVERIFY(QDir().mkpath(m_systemDirectory.filePath(QStringLiteral("veltra"))));
        QFile file(systemFilePath(m_systemDirectory));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    // Asks Settings for the path, so VELTRA_CONFIG_FILE must be set by then. Truncating lets a
    // second call within one test replace the first content completely.
    void writeFile(const QByteArray &content)
    {
        QFile file(Settings::settingsFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    // Turns a Failure into its text, so that one expected column can hold either a value or an
    // error. Exceptions of other types pass through and fail the test.
    template <typename Read>
    static QString valueOrError(Read read)
    {
        try {
            return read();
        } catch (const Failure &error) {
            return QString::fromStdString(error.textForm());
        }
    }

private Q_SLOTS:
    // QTest calls a test's _data function before the init() of its first row, so init() alone
    // would set these paths too late for the first table.
    void initTestCase()
    {
        // The data tables name the files too.
        qputenv("VELTRA_CONFIG_FILE", m_directory.filePath(QStringLiteral("veltra.ini")).toUtf8());
        // The machine's own /etc/xdg stays out of the way.
        qputenv("XDG_CONFIG_DIRS", m_systemDirectory.path().toUtf8());
    }

    // Sets the paths again because the XDG test changes XDG_CONFIG_DIRS. Removing a file that does
    // not exist merely returns false, so the first run needs no special case.
    void init()
    {
        qputenv("VELTRA_CONFIG_FILE", m_directory.filePath(QStringLiteral("veltra.ini")).toUtf8());
        qputenv("XDG_CONFIG_DIRS", m_systemDirectory.path().toUtf8());
        qunsetenv("VELTRA_SERVER_BASE_URL");
        qunsetenv("VELTRA_API_KEY");
        qunsetenv("VELTRA_FETCH_STALL_SECONDS");
        QFile::remove(Settings::settingsFilePath());
        QFile::remove(systemFilePath(m_systemDirectory));
    }

    // Which of the environment, the user's file, the machine's file and the
    // default gives fetchStallSeconds, and the errors that name a file.
    void takesEachSettingFromTheFirstPlaceThatHasIt_data()
    {
        QTest::addColumn<QByteArray>("environment"); // empty: unset
        QTest::addColumn<QByteArray>("userFile");    // empty: no file
        QTest::addColumn<QByteArray>("systemFile");  // empty: no file
        QTest::addColumn<QString>("value");          // or the text form of the error
        QTest::addColumn<QString>("source");         // "env", "user", "system" or "" for the default

        // The numbers differ from each other, from the 7 used for the environment and from the
        // default of 30, so the value alone shows which place it came from.
        const QByteArray user("fetchStallSeconds = 20\n");
        const QByteArray system("fetchStallSeconds = 40\n");
        const QByteArray otherKeyOnly("probeTimeoutSeconds = 3\n");
        const QString systemPath = systemFilePath(m_systemDirectory);
        QTest::newRow("environment over both files") << QByteArray("7") << user << system << "7"
                                                     << "env";
        QTest::newRow("user file over the machine's") << QByteArray() << user << system << "20"
                                                      << "user";
        QTest::newRow("machine's file alone") << QByteArray() << QByteArray() << system << "40"
                                              << "system";
        QTest::newRow("user file without the key: the machine's") << QByteArray() << otherKeyOnly << system << "40"
                                                                  << "system";
        // A key with nothing after the equals sign counts as absent, and the search goes on to the
        // next place.
        QTest::newRow("an empty value in the user file: the machine's")
            << QByteArray() << QByteArray("fetchStallSeconds =\n") << system << "40"
            << "system";
        QTest::newRow("neither file has it: the default") << QByteArray() << otherKeyOnly << otherKeyOnly << "30"
                                                          << "";
        QTest::newRow("no files: the default") << QByteArray() << QByteArray() << QByteArray() << "30"
                                               << "";
        QTest::newRow("malformed machine's file names itself and the line")
            << QByteArray() << otherKeyOnly << QByteArray("# lab 3\nfetchStallSeconds 40\n")
            << "Exception: Cannot read " + systemPath + " line 2: expected key = value"
            << "";
        // The source is still "system" although the getter refuses the value: sourceOf() tells
        // where a value stands, not whether it is valid.
        QTest::newRow("a bad value in the machine's file names that file")
            << QByteArray() << QByteArray() << QByteArray("fetchStallSeconds = soon\n")
            << "Exception: Setting fetchStallSeconds must be a whole number from 1 to 1000000, not \"soon\": "
               "correct it in "
                   + systemPath
            << "system";
        // The search stops at the first place that has the key: with 20 found in the user's file,
        // the broken line in the machine's file raises no error.
        QTest::newRow("malformed machine's file unread when the user's has the key")
            << QByteArray() << user << QByteArray("fetchStallSeconds 40\n") << "20"
            << "user";
    }

    void takesEachSettingFromTheFirstPlaceThatHasIt()
    {
        QFETCH(QByteArray, environment);
        QFETCH(QByteArray, userFile);
        QFETCH(QByteArray, systemFile);
        QFETCH(QString, value);
        QFETCH(QString, source);
        if (!environment.isEmpty())
            qputenv("VELTRA_FETCH_STALL_SECONDS", environment);
        if (!userFile.isEmpty())
            writeFile(userFile);
        if (!systemFile.isEmpty())
            writeSystemFile(systemFile);

        // Holds in rows without a machine's file too: the path then falls back to the only
        // directory listed.
        QCOMPARE(Settings::systemSettingsFilePath(), systemFilePath(m_systemDirectory));
        QCOMPARE(valueOrError([] { return QString::number(Settings::fetchStallSeconds()); }), value);
        if (value.startsWith(u"Exception: Cannot read"))
            return; // no source to name
        // Translates the row's short word into what sourceOf() reports: the variable's name, a
        // file's path, or an empty string for the default.
        const QString expectedSource = source == u"env"      ? QStringLiteral("VELTRA_FETCH_STALL_SECONDS")
                                       : source == u"user"   ? Settings::settingsFilePath()
                                       : source == u"system" ? systemFilePath(m_systemDirectory)
                                                             : QString();
        QCOMPARE(Settings::sourceOf("fetchStallSeconds", "VELTRA_FETCH_STALL_SECONDS"), expectedSource);
    }

    // The first XDG config directory that holds the file gives it; without
    // any, messages name the file in the first directory.
    void findsTheMachinesFileInTheXdgConfigDirectories()
    {
        // Starts without a veltra subdirectory, so the first check sees the path Settings would
        // name when no directory holds the file.
        QTemporaryDir first;
        const QString bothDirectories = first.path() + u':' + m_systemDirectory.path();
        qputenv("XDG_CONFIG_DIRS", bothDirectories.toUtf8());
        QCOMPARE(Settings::systemSettingsFilePath(), systemFilePath(first));

        // Now only the second directory has the file, and the path moves there although the first
        // is listed earlier.
        writeSystemFile("apiKey = from-the-second\n");
        QCOMPARE(Settings::systemSettingsFilePath(), systemFilePath(m_systemDirectory));
        QCOMPARE(Settings::apiKey(), QStringLiteral("from-the-second"));

        QVERIFY(QDir().mkpath(first.filePath(QStringLiteral("veltra"))));
        QFile file(systemFilePath(first));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("apiKey = from-the-first\n");
        // The object stays in scope during the next check, so it must be closed here for the
        // buffered text to reach the file that Settings opens.
        file.close();
        QCOMPARE(Settings::apiKey(), QStringLiteral("from-the-first"));
    }

    void environmentOverridesTheFile()
    {
        // The file sets two keys to show first that both are read; the variable set afterwards
        // then replaces the file's value for apiKey.
        QFile file(Settings::settingsFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("serverBaseUrl=https://school.example\napiKey=from-the-file\n");
        file.close();
        QCOMPARE(Settings::serverBaseUrl(), QStringLiteral("https://school.example"));
        QCOMPARE(Settings::apiKey(), QStringLiteral("from-the-file"));
        qputenv("VELTRA_API_KEY", "from-the-env");
        QCOMPARE(Settings::apiKey(), QStringLiteral("from-the-env"));
    }

    // What each line of veltra.ini gives the setting apiKey.
    void readsTheFileAsWritten_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("apiKey"); // or the text form of the error

        QTest::newRow("plain") << QByteArray("apiKey=abcdefghijkl\n") << "abcdefghijkl";
        // Keys may contain commas and semicolons: neither splits the value into a list nor starts
        // a comment within it.
        QTest::newRow("comma") << QByteArray("apiKey=ab,cd\n") << "ab,cd";
        QTest::newRow("semicolon") << QByteArray("apiKey=ab;cd\n") << "ab;cd";
        // Spaces around the key and the value are dropped, the one inside the value stays.
        QTest::newRow("spaces around") << QByteArray("  apiKey =  ab cd  \n") << "ab cd";
        QTest::newRow("quoted") << QByteArray("apiKey=\"ab,cd\"\n") << "ab,cd";
        // The line is split at its first equals sign; later ones belong to the value.
        QTest::newRow("equals sign in the value") << QByteArray("apiKey=ab=cd\n") << "ab=cd";
        // A # or ; makes a comment only at the start of a line, so "ab#cd" stays whole. Keys under
        // [General] count like keys under no section.
        QTest::newRow("comments, blank lines, section")
            << QByteArray("# the school's key\n; another comment\n\n[General]\napiKey=ab#cd\n") << "ab#cd";
        // The carriage return must go with the line end; left in the value, it would be a control
        // character, which this setting refuses.
        QTest::newRow("Windows line ends and byte-order mark")
            << QByteArray("\xEF\xBB\xBFserverBaseUrl=https://s.example\r\napiKey=abcd\r\n") << "abcd";
        QTest::newRow("last one counts") << QByteArray("apiKey=first\napiKey=second\n") << "second";
        // With no value anywhere, the error lists all the places where one could be set: the
        // variable, the user's file and the machine's file.
        QTest::newRow("in another section: not read")
            << QByteArray("[Other]\napiKey=abcd\n")
            << "Exception: Missing setting apiKey: set VELTRA_API_KEY or add apiKey to " + Settings::settingsFilePath()
                   + " or " + systemFilePath(m_systemDirectory);
        QTest::newRow("a line that is not key = value")
            << QByteArray("apiKey=abcd\nabcd\n")
            << "Exception: Cannot read " + Settings::settingsFilePath() + " line 2: expected key = value";
        // The literal is split because a hex escape takes in all hex digits that follow: in one
        // piece, the "cd" would be read as part of \x1b.
        QTest::newRow("control character")
            << QByteArray("apiKey=ab\x1b"
                          "cd\n")
            << "Exception: Setting apiKey holds a control character (a line break or a tab?): correct it in "
                   + Settings::settingsFilePath();
    }

    // init() has unset VELTRA_API_KEY and removed the machine's file, so the outcome depends on
    // the row's file alone.
    void readsTheFileAsWritten()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, apiKey);
        writeFile(file);

        QCOMPARE(valueOrError([] { return Settings::apiKey(); }), apiKey);
    }

    // The limits: their defaults, and a value that is not a positive whole number.
    void readsLimits_data()
    {
        QTest::addColumn<QString>("value"); // of VELTRA_FETCH_STALL_SECONDS; empty: unset
        QTest::addColumn<QString>("fetchStallSeconds");

        // The message quotes the refused text, filled in for %1, and names the variable as the
        // place to correct.
        const QString refused = QStringLiteral(
            "Exception: Setting fetchStallSeconds must be a whole number from 1 to 1000000, not \"%1\": correct it "
            "in VELTRA_FETCH_STALL_SECONDS");
        QTest::newRow("unset: the default") << ""
                                            << "30";
        QTest::newRow("set") << "5"
                             << "5";
        // Spaces are trimmed before the number is read, as they are around values in a file.
        QTest::newRow("spaces around") << " 5 "
                                       << "5";
        QTest::newRow("zero") << "0" << refused.arg(u"0");
        QTest::newRow("negative") << "-1" << refused.arg(u"-1");
        QTest::newRow("fraction") << "0.5" << refused.arg(u"0.5");
        // The whole text must be a number: a leading 30 is not enough.
        QTest::newRow("with a unit") << "30s" << refused.arg(u"30s");
        // Beyond a 32-bit int (at most 2147483647) as well as the limit of 1000000; it must be
        // refused, not wrapped round to some smaller number.
        QTest::newRow("too large") << "99999999999" << refused.arg(u"99999999999");
    }

    void readsLimits()
    {
        QFETCH(QString, value);
        QFETCH(QString, fetchStallSeconds);
        if (value.isEmpty())
            qunsetenv("VELTRA_FETCH_STALL_SECONDS");
        else
            qputenv("VELTRA_FETCH_STALL_SECONDS", value.toUtf8());

        QCOMPARE(valueOrError([] { return QString::number(Settings::fetchStallSeconds()); }), fetchStallSeconds);
        qunsetenv("VELTRA_FETCH_STALL_SECONDS");
    }

    void readsRememberSignIn_data()
    {
        QTest::addColumn<QByteArray>("fileLine");
        QTest::addColumn<QString>("environment"); // empty: unset
        QTest::addColumn<QString>("rememberSignIn");

        QTest::newRow("unset: on") << QByteArray() << ""
                                   << "on";
        QTest::newRow("off in the file") << QByteArray("rememberSignIn = off\n") << ""
                                         << "off";
        // The words are matched without regard to case.
        QTest::newRow("false in the file") << QByteArray("rememberSignIn=False\n") << ""
                                           << "off";
        QTest::newRow("0 from the environment") << QByteArray() << "0"
                                                << "off";
        // The two sources disagree on purpose: "on" can come only from the variable if the file
        // says "off".
        QTest::newRow("environment over the file") << QByteArray("rememberSignIn=off\n") << "yes"
                                                   << "on";
        QTest::newRow("neither on nor off")
            << QByteArray("rememberSignIn=maybe\n") << ""
            << "Exception: Setting rememberSignIn must be on or off, not \"maybe\": correct it in "
                   + Settings::settingsFilePath();
    }

    void readsRememberSignIn()
    {
        QFETCH(QByteArray, fileLine);
        QFETCH(QString, environment);
        QFETCH(QString, rememberSignIn);
        // Rows without a file line still write an empty file, which must count the same as an
        // unset value.
        writeFile(fileLine);
        if (!environment.isEmpty())
            qputenv("VELTRA_REMEMBER_SIGN_IN", environment.toUtf8());

        const QString read = valueOrError(
            [] { return Settings::rememberSignIn() ? QStringLiteral("on") : QStringLiteral("off"); });
        // Unset before the comparison, because a failing QCOMPARE returns at once and init() does
        // not clear this variable; it would reach the tests that follow.
        qunsetenv("VELTRA_REMEMBER_SIGN_IN");
        QCOMPARE(read, rememberSignIn);
    }

    void limitsHaveDefaultsAndComeFromTheFile()
    {
        writeFile("probeTimeoutSeconds = 3\nmaxResponseBodyMiB=64\n");

        QCOMPARE(Settings::probeTimeoutSeconds(), 3);
        // The setting counts MiB and this getter bytes: 64 shifted left by 20 bits is 67108864.
        QCOMPARE(Settings::maxResponseBodyBytes(), std::size_t{64} << 20);
        // Neither of these two keys is in the file, so both show their default next to keys that
        // were read.
        QCOMPARE(Settings::fetchStallSeconds(), 30);
        QCOMPARE(Settings::submissionTimeoutSeconds(), 30);
        // Empties the file, so the two limits just read from it must fall back to their defaults.
        writeFile("");
        QCOMPARE(Settings::maxResponseBodyMiB(), 512);
        QCOMPARE(Settings::probeTimeoutSeconds(), 10);
    }

    // Every request to the server carries the key: plain http only to a
    // loopback host as written in the address.
    void serverAddressMustBeHttpsOffLoopback_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("taken");

        QTest::newRow("https") << "https://school.example" << true;
        QTest::newRow("https with a port") << "https://school.example:8443" << true;
        // The scheme is compared without regard to case, yet the address comes back as written,
        // capitals included.
        QTest::newRow("HTTPS in capitals") << "HTTPS://school.example" << true;
        QTest::newRow("http to 127.0.0.1") << "http://127.0.0.1:8080" << true;
        QTest::newRow("http to ::1") << "http://[::1]:8080" << true;
        QTest::newRow("http to localhost") << "http://localhost:8080" << true;
        QTest::newRow("http to LocalHost") << "http://LocalHost" << true;
        QTest::newRow("http to a name") << "http://school.example" << false;
        QTest::newRow("http to a LAN address") << "http://192.168.1.10" << false;
        QTest::newRow("http to another loopback address") << "http://127.0.0.2" << false;
        // The host must match in full; beginning with "localhost" is not enough.
        QTest::newRow("http to a name that holds localhost") << "http://localhost.school.example" << false;
        // The decision rests on the written name alone, with no lookup of where it leads.
        QTest::newRow("http to a name that resolves to loopback") << "http://localhost.localdomain" << false;
        QTest::newRow("no scheme") << "school.example" << false;
        QTest::newRow("another scheme") << "ftp://school.example" << false;
        // The right scheme alone does not do; a host must follow it.
        QTest::newRow("no host") << "https://" << false;
    }

    void serverAddressMustBeHttpsOffLoopback()
    {
        QFETCH(QString, address);
        QFETCH(bool, taken);
        qputenv("VELTRA_SERVER_BASE_URL", address.toUtf8());

        const QString read = valueOrError([] { return Settings::serverBaseUrl(); });
        if (taken) {
            // An accepted address is returned unchanged, with neither the port dropped nor the
            // case altered.
            QCOMPARE(read, address);
        } else {
            QCOMPARE(read, QStringLiteral("Exception: Setting serverBaseUrl must be an https address such as "
                                          "https://school.example (plain http only to 127.0.0.1, ::1 or localhost), "
                                          "so that the API key is never sent in clear, not \"%1\": correct it in "
                                          "VELTRA_SERVER_BASE_URL")
                               .arg(address));
        }
    }

    void keyWithALineBreakIsRefusedUnshown()
    {
        // A carriage return and line feed end a header line in HTTP, so a key holding them could
        // add a header of its own, here x-admin, wherever it is sent in one.
        qputenv("VELTRA_API_KEY", "secret-key-1\r\nx-admin: yes");

        const QString error = valueOrError([] { return Settings::apiKey(); });
        QCOMPARE(error, QStringLiteral("Exception: Setting apiKey holds a control character (a line break or a tab?): "
                                       "correct it in VELTRA_API_KEY"));
        // Unlike the errors for the other settings, this one must not quote the value. The check
        // states that rule by itself, so it still holds if the wording above is changed.
        QVERIFY(!error.contains(u"secret"));
    }

    void missingSettingNamesItself()
    {
        // QFAIL records the failure and returns instead of raising a Failure, so the handler below
        // sees only what the getter raised.
        try {
            Settings::connectivityProbeUrl();
            QFAIL("no error raised");
        } catch (const Failure &error) {
            // Only the beginning is compared; the key and the variable to set are what matters
            // here.
            QVERIFY2(QString::fromStdString(error.textForm())
                         .startsWith(
                             u"Exception: Missing setting connectivityProbeUrl: set VELTRA_CONNECTIVITY_PROBE_URL"),
                     error.what());
        }
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
