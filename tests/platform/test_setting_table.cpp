/*
 * Holds the settings table against the texts that staff read (the README, the man page and the
 * example file) and against the getters of Settings. Helpers parse the README and the man page
 * into maps by key; the tests then compare in both directions, so a setting without an entry fails
 * as surely as an entry without a setting. The getter test runs once per setting with a default
 * and sets only that setting's variable. All tests lean on init(), which clears the variables and
 * points both file locations at paths that do not exist, so that defaults show through.
 */
#include "platform/errors/failure.h"
#include "platform/setting_table.h"
#include "platform/settings.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

// Test data columns carry values as meta types; this lets the table's pointers travel in one.
Q_DECLARE_METATYPE(const Setting *)

namespace {

// The path starts at the source directory compiled in, so the working directory does not matter. A
// file that cannot be opened gives an empty string: the parsers below then return empty maps and
// the tests fail at the first setting.
QString fileText(const QString &relativePath)
{
    QFile file(QStringLiteral(VELTRA_SOURCE_DIR "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Compares the text of the keys, case included; null means that no setting has this key.
const Setting *settingNamed(const QString &key)
{
    for (const Setting *setting : SettingTable::all()) {
        if (key == QLatin1String(setting->key))
            return setting;
    }
    return nullptr;
}

// The README's settings table: "| `key` | `VARIABLE` | default | meaning |",
// the cells of each row by key.
QMap<QString, QStringList> readmeRows()
{
    QMap<QString, QStringList> rows;
    // The spacing and backquotes must match exactly, or the row counts as missing. A row "|
    // `fetchStallSeconds` | `VELTRA_FETCH_STALL_SECONDS` | 30 | ..." yields the variable and "30".
    static const QRegularExpression row(QStringLiteral("^\\| `(\\w+)` \\| `(VELTRA_\\w+)` \\| ([^|]*) \\|"),
                                        QRegularExpression::MultilineOption);
    for (const auto &match : row.globalMatch(fileText(QStringLiteral("README.md"))))
        rows[match.captured(1)] = {match.captured(2), match.captured(3).trimmed()};
    return rows;
}

// The man page's entries: ".BR key " (" VARIABLE )" and the lines up to the
// next paragraph, by key.
QMap<QString, QStringList> manPageEntries()
{
    QMap<QString, QStringList> entries;
    const QStringList lines = fileText(QStringLiteral("packaging/veltra.1")).split(u'\n');
    static const QRegularExpression heading(QStringLiteral("^\\.BR (\\w+) \" \\(\" (VELTRA_\\w+) \\)$"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto match = heading.match(lines[i]);
        if (!match.hasMatch())
            continue;
        QStringList body;
        // Joining the lines with spaces keeps a phrase whole that the source breaks, such as
        // "default" at one line's end and "10;" on the next.
        for (qsizetype j = i + 1; j < lines.size() && !lines[j].startsWith(u".TP") && !lines[j].startsWith(u".SH"); ++j)
            body << lines[j];
        entries[match.captured(1)] = {match.captured(2), body.join(u' ')};
    }
    return entries;
}

} // namespace

// The table of settings against what the app reads and what staff read.
class TestSettingTable final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and each data row, so variables from the developer's shell or
    // a failed row cannot leak in.
    void init()
    {
        for (const Setting *setting : SettingTable::all())
            qunsetenv(setting->environmentVariable);
        qputenv("VELTRA_CONFIG_FILE", m_directory.filePath(QStringLiteral("none.ini")).toUtf8());
        qputenv("XDG_CONFIG_DIRS", m_directory.filePath(QStringLiteral("no-system")).toUtf8());
    }

    // Every setting has one line in the README's table, with its variable and
    // default, and the table has no row for a setting the app does not read.
    void readmeListsEverySettingWithItsDefault()
    {
        const QMap<QString, QStringList> rows = readmeRows();
        for (const Setting *setting : SettingTable::all()) {
            const QString key = QLatin1String(setting->key);
            QVERIFY2(rows.contains(key), qPrintable(key + QStringLiteral(" has no row in README.md")));
            QCOMPARE(rows[key][0], QLatin1String(setting->environmentVariable));
            // Being required is asked first; only an optional setting is then told apart by
            // whether it has a default.
            const QString expected = setting->isRequired()   ? QStringLiteral("none: required")
                                     : setting->hasDefault() ? QString::fromStdString(setting->defaultText())
                                                             : QStringLiteral("none");
            QCOMPARE(rows[key][1], expected);
        }
        for (const QString &key : rows.keys())
            QVERIFY2(settingNamed(key), qPrintable(key + QStringLiteral(" is in README.md but not a setting")));
    }

    // The man page likewise: "required", "default 10;" or no default at all.
    void manPageListsEverySettingWithItsDefault()
    {
        const QMap<QString, QStringList> entries = manPageEntries();
        for (const Setting *setting : SettingTable::all()) {
            const QString key = QLatin1String(setting->key);
            QVERIFY2(entries.contains(key), qPrintable(key + QStringLiteral(" has no entry in packaging/veltra.1")));
            QCOMPARE(entries[key][0], QLatin1String(setting->environmentVariable));
            const QString text = entries.value(key).value(1);
            // Works both ways: the entry of an optional setting must not use the word "required"
            // at all.
            QCOMPARE(text.contains(u"required"), setting->isRequired());
            if (setting->hasDefault()) {
                // The closing semicolon or full stop keeps a default of 10 from being found in
                // "default 100".
                const QRegularExpression stated(
                    QStringLiteral("default %1[;.]").arg(QString::fromStdString(setting->defaultText())));
                QVERIFY2(text.contains(stated), qPrintable(key + QStringLiteral(": ") + text));
            } else {
                QVERIFY2(!text.contains(u"default"), qPrintable(key + QStringLiteral(": ") + text));
            }
        }
        for (const QString &key : entries.keys())
            QVERIFY2(settingNamed(key), qPrintable(key + QStringLiteral(" is in veltra.1 but not a setting")));
    }

    // The example file names every setting; each limit with its default.
    void exampleFileShowsEverySetting()
    {
        const QString example = fileText(QStringLiteral("packaging/veltra.ini.example"));
        QVERIFY(!example.isEmpty());
        for (const Setting *setting : SettingTable::all()) {
            const QString key = QLatin1String(setting->key);
            // A number must stand commented out with its exact default, as in "# fetchStallSeconds
            // = 30". Other kinds may be active or commented out, with any value that is not blank.
            const QString line =
                setting->kind == Setting::Kind::WholeNumber
                    ? QStringLiteral("^# %1 = %2$").arg(key, QString::fromStdString(setting->defaultText()))
                    : QStringLiteral("^(# )?%1 = \\S").arg(key);
            QVERIFY2(example.contains(QRegularExpression(line, QRegularExpression::MultilineOption)),
                     qPrintable(key + QStringLiteral(" is not in veltra.ini.example as ") + line));
        }
    }

    // Each getter reads its own setting: set alone, its variable reaches that
    // getter, and every other getter keeps its default.
    void eachGetterReadsItsOwnSetting_data()
    {
        QTest::addColumn<const Setting *>("setting");
        // Settings without a default get no row, since the test compares getters with default
        // values.
        for (const Setting *setting : SettingTable::all()) {
            if (setting->hasDefault())
                QTest::newRow(setting->key) << setting;
        }
    }

    void eachGetterReadsItsOwnSetting()
    {
        QFETCH(const Setting *, setting);
        // Neither a default of any number setting nor "on".
        const bool isNumber = setting->kind == Setting::Kind::WholeNumber;
        qputenv(setting->environmentVariable, isNumber ? "7" : "off");

        const auto all = getters();
        // Exactly one getter per setting: one that gains a default but is not added to getters()
        // fails here instead of going untested.
        QVERIFY2(std::ranges::count(all, setting, &std::pair<const Setting *, std::function<int()>>::first) == 1,
                 "a setting with a default that this test does not read");
        // In the row for FetchStallSeconds its getter must give 7 and the others their defaults. A
        // getter wired to the wrong setting thus shows up in two rows: its own and that of the
        // setting it really reads.
        for (const auto &[read, getter] : all) {
            const int expected = read == setting ? (isNumber ? 7 : 0) : read->defaultValue;
            QCOMPARE(getter(), expected);
        }
        qunsetenv(setting->environmentVariable);
    }

private:
    // Pairs are matched by the address of the table entry. The switch is turned into 1 or 0 so
    // that it fits the same signature as the numbers.
    static std::vector<std::pair<const Setting *, std::function<int()>>> getters()
    {
        return {
            {&SettingTable::ProbeTimeoutSeconds, &Settings::probeTimeoutSeconds},
            {&SettingTable::FetchStallSeconds, &Settings::fetchStallSeconds},
            {&SettingTable::SubmissionTimeoutSeconds, &Settings::submissionTimeoutSeconds},
            {&SettingTable::MaxResponseBodyMiB, &Settings::maxResponseBodyMiB},
            {&SettingTable::RememberSignIn, [] { return Settings::rememberSignIn() ? 1 : 0; }},
            {&SettingTable::SecureStoreTimeoutSeconds, &Settings::secureStoreTimeoutSeconds},
            {&SettingTable::DeliveryRetrySeconds, &Settings::deliveryRetrySeconds},
            {&SettingTable::DeliveryRetryMaxSeconds, &Settings::deliveryRetryMaxSeconds},
        };
    }

    // Nothing is written here; it only supplies paths where no file exists.
    QTemporaryDir m_directory;
};

QTEST_GUILESS_MAIN(TestSettingTable)
#include "test_setting_table.moc"
