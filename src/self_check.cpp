/*
 * Runs a command-line diagnosis of the installation, printing a line per finding and then a
 * verdict, with 0 or 1 as the result. The check functions turn what they find, expected errors
 * included, into CheckLine values, so one failure does not keep the later checks from running.
 * run() awaits them one after another, from the local settings and files to the network, the
 * secure store and the display. Checks that need a setting read it again themselves and report
 * "not checked" when that throws. The display is tried in a second process of the same program,
 * whose output and exit code are read back; reportDisplay() produces such an answer.
 */
#include "self_check.h"

#include "data/api/school_api.h"
#include "data/database/database_helper.h"
#include "data/database/rescue_file.h"
#include "data/models/json_records.h"
#include "enums/transmission_status_enum.h"
#include "platform/clock.h"
#include "platform/clock_skew.h"
#include "platform/console.h"
#include "platform/errors/database_error.h"
#include "platform/errors/failure.h"
#include "platform/http/desktop_proxy.h"
#include "platform/http/http_client.h"
#include "platform/http/http_date.h"
#include "platform/http/proxy_route.h"
#include "platform/http/request_report.h"
#include "platform/secure_store.h"
#include "platform/setting_table.h"
#include "platform/settings.h"
#include "platform/sqlite/sqlite_database.h"

#include <QCoreApplication>
#include <QCoro/QCoroProcess>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStorageInfo>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Below this the next sync may not fit: a large school's copy is tens of
// megabytes, and a sync writes a table a second time in its journal.
constexpr qint64 LeastFreeBytes = qint64{200} << 20;

// A small table, so that checking the server and the key costs one short read.
constexpr const char *ServerCheckPath = "//apis/api_school_year/get_all";
// Any account name: reading it tells whether the store answers, and changes nothing.
constexpr const char *StoreCheckAccount = "veltra-check";

// One finding. Since ok starts as false, a default-made line counts as a failure until something
// is assigned to it.
struct CheckLine {
    bool ok = false;
    std::string text;     // "<what>: <found>", or for a failure "<what>: <problem>: <what to do>"
    bool warning = false; // ok, with something staff should set right
};

CheckLine ok(std::string text)
{
    return {true, std::move(text)};
}

CheckLine failed(std::string text)
{
    return {false, std::move(text)};
}

// Sets ok as well, so a warning alone still lets run() end with "Ready". The flag changes the
// printed mark and keeps the line out of the total number of checks.
CheckLine warning(std::string text)
{
    return {true, std::move(text), true};
}

void print(const CheckLine &line)
{
    // All three marks are padded to eight characters, so the texts after them line up.
    const char *mark = !line.ok ? "FAILED  " : line.warning ? "warning " : "ok      ";
    const std::string shown = mark + printableText(line.text) + "\n";
    std::fputs(shown.c_str(), stdout);
    // Flushed line by line, so each result shows while a slower check after it is still waiting,
    // even when stdout is a pipe.
    std::fflush(stdout);
}

std::string sizeText(qint64 bytes)
{
    const double gigabytes = static_cast<double>(bytes) / (1 << 30);
    // Units are binary: 1610612736 bytes read "1.5 GB". Below one GB the shift drops the fraction,
    // so 209715199 bytes, one short of 200 MB, read "199 MB".
    if (gigabytes >= 1)
        return QString::number(gigabytes, 'f', 1).toStdString() + " GB";
    return std::to_string(bytes >> 20) + " MB";
}

std::string sourceOf(const Setting &setting)
{
    return Settings::sourceOf(setting).toStdString();
}

// "apiKey (in VELTRA_API_KEY)": the setting to correct, and where.
std::string keyAndSource(const Setting &setting)
{
    return setting.key + (" (in " + sourceOf(setting) + ")");
}

// Every setting read; where each came from, grouped by source. Values are
// never shown: one of them is the key.
CheckLine checkSettings()
{
    // Problems are gathered over the whole table rather than ending at the first, so staff can
    // correct them in one go.
    std::vector<std::string> problems;
    // Sources in the order their first setting comes; an empty one is the default.
    std::vector<std::pair<std::string, std::vector<std::string>>> keysBySource;
    for (const Setting *setting : SettingTable::all()) {
        try {
            Settings::check(*setting);
        } catch (const Failure &error) {
            // A file that cannot be read fails every setting read from it: say so once.
            if (std::ranges::find(problems, error.textForm()) == problems.end())
                problems.push_back(error.textForm());
            continue;
        }
        const std::string source = sourceOf(*setting);
        // A linear search on the source name keeps the groups in order of first appearance, which
        // a sorted map would lose.
        auto group = std::ranges::find(keysBySource, source, &std::pair<std::string, std::vector<std::string>>::first);
        if (group == keysBySource.end())
            group = keysBySource.insert(keysBySource.end(), {source, {}});
        group->second.push_back(setting->key);
    }
    if (!problems.empty()) {
        std::string text = "settings: ";
        for (std::size_t i = 0; i < problems.size(); ++i)
            text += (i == 0 ? "" : "; ") + problems[i];
        return failed(text);
    }
    std::string text = "settings:";
    // The first group follows "settings:" after a space, later ones after "; ". With a and b from
    // X, c from Y and others unset, the text is "settings: a, b from X; c from Y; the rest
    // default".
    std::string separator = " ";
    bool someDefault = false;
    for (const auto &[source, keys] : keysBySource) {
        // Defaults are not listed by key; the flag adds one closing phrase for them after the
        // loop, wherever their group stood.
        if (source.empty()) {
            someDefault = true;
            continue;
        }
        text += separator;
        for (std::size_t i = 0; i < keys.size(); ++i)
            text += (i == 0 ? "" : ", ") + keys[i];
        text += " from " + source;
        separator = "; ";
    }
    if (someDefault)
        text += separator + "the rest default";
    return ok(text);
}

QString databaseDirectory()
{
    // Cleaned of doubled separators and "." or ".." parts, so that each step up in
    // nearestExisting() drops one folder name.
    return QDir::cleanPath(DatabaseHelper::databaseDirectoryLocation());
}

// The directory, or the nearest folder above it that exists: the one the app
// would create it in.
QString nearestExisting(QString directory)
{
    while (!QFileInfo::exists(directory)) {
        const QString parent = QFileInfo(directory).path();
        // The parent of "/" is "/" and that of "." is ".", so this test ends the climb where there
        // is nothing further up. For /srv/a/b with only /srv present, the loop passes /srv/a/b and
        // /srv/a and stops at /srv.
        if (parent == directory)
            break;
        directory = parent;
    }
    return directory;
}

CheckLine checkDataDirectory()
{
    const QString directory = databaseDirectory();
    const std::string what = "data directory " + directory.toStdString() + ": ";
    const QString existing = nearestExisting(directory);
    const QFileInfo info(existing);
    // nearestExisting() asks only whether a name exists, so a plain file in the place of the
    // directory or of one of its parents arrives here.
    if (!info.isDir()) {
        return failed(what + existing.toStdString()
                      + " is not a folder: remove it, or set VELTRA_DATA_DIR to a folder this account can write");
    }
    if (!info.isWritable()) {
        return failed(what + existing.toStdString() + " is not writable by this account: make it writable, "
                      + "or set VELTRA_DATA_DIR to a folder this account can write");
    }
    // Asked of the folder that exists, because the data directory itself may not have been made
    // yet.
    const qint64 free = QStorageInfo(existing).bytesAvailable();
    if (free >= 0 && free < LeastFreeBytes) {
        return failed(what + "only " + sizeText(free) + " free: free at least " + sizeText(LeastFreeBytes)
                      + " on that disk");
    }
    // What the window would meet taking the lock; opening it as it lies changes nothing.
    const QByteArray lock = QFile::encodeName(QDir(directory).filePath(QStringLiteral("veltra.lock")));
    // A missing lock file is no problem and is not created by looking: open() is called without
    // O_CREAT. O_NOFOLLOW makes a symbolic link in its place fail as well.
    if (QFileInfo::exists(QString::fromLocal8Bit(lock))) {
        const int file = ::open(lock.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (file < 0) {
            return failed(what + "the lock file " + lock.toStdString() + " cannot be opened (" + std::strerror(errno)
                          + "), so answers cannot be saved here: make it writable by this account, or remove it "
                          + "while Veltra is closed");
        }
        ::close(file);
    }
    // The two paths are equal only when the directory itself exists. Otherwise it was a folder
    // above it that passed the tests for writing and free space.
    const std::string made = existing == directory ? "writable" : "not made yet (the first start makes it)";
    return ok(what + made + ", " + sizeText(free) + " free");
}

// Meant for a query that gives one number, such as SELECT COUNT(*), which returns a row even for
// an empty table; front() needs that row. A value that is not an integer counts as 0.
std::int64_t countOf(SqliteDatabase &database, const std::string &sql)
{
    const auto rows = database.rawQuery(sql);
    const SqlValue &value = rows.front().values().front();
    return std::holds_alternative<std::int64_t>(value) ? std::get<std::int64_t>(value) : 0;
}

// A read the disk refused, as the integrity check words it: the disk is
// failing, not the file.
bool isReadFailure(const std::string &problem)
{
    // The answer decides the advice in checkDatabase(): true leads to the failing-disk text, false
    // to the one that has staff copy the file, delete it and sync again.
    return problem.find("unable to get the page") != std::string::npos;
}

// "*** in database main ***\nPage 544: unable to get the page. error code=8458" says "page 544".
std::string unreadPage(const std::string &problem)
{
    const std::size_t page = problem.find("Page ");
    // If "Page " was not found, searching from npos gives npos too, so one test covers both. In
    // the example above, page is 25 and colon is 33: skipping the five characters of "Page "
    // leaves 33 - 25 - 5 = 3 characters from index 30, "544".
    const std::size_t colon = problem.find(':', page);
    if (page == std::string::npos || colon == std::string::npos)
        return "a page";
    return "page " + problem.substr(page + 5, colon - page - 5);
}

std::string readFailureAdvice()
{
    // Begins with a colon, because callers append it straight to their description of the problem.
    return ": the disk may be failing: copy veltra.db somewhere safe (it may hold answers not yet sent), then run "
           "veltra --check again";
}

// Why a database that reads well would refuse the app's writes, or nothing.
// Opening the file and looking at its folder change nothing.
std::string writeProblemOf(const std::string &path)
{
    const int file = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (file < 0) {
        // Kept at once, since the stat() and Qt calls below may overwrite errno before the message
        // is put together.
        const int error = errno;
        struct stat status = {};
        std::string mode;
        if (::stat(path.c_str(), &status) == 0) {
            char octal[8];
            // The mask drops the file type and keeps the permission bits: a regular file's 0100444
            // becomes "0444". At most four digits and the terminator are written, which fits the
            // buffer.
            std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(status.st_mode & 07777));
            mode = std::string(", mode ") + octal;
        }
        // Either sign is enough, the mount's own flag or open() failing with EROFS. It selects the
        // advice, since chmod cannot help on a read-only mount.
        const bool readOnlyMount = QStorageInfo(QString::fromStdString(path)).isReadOnly() || error == EROFS;
        // checkDatabase() puts this text after an opening parenthesis of its own, so each form
        // returned here closes one that it did not open. Keep that when rewording either side.
        return std::string(std::strerror(error)) + mode + (readOnlyMount ? ", on a read-only mount" : "")
               + (readOnlyMount ? "): mount it read-write, or set VELTRA_DATA_DIR to a folder this account can write"
                                : "): make it writable by this account (chmod 600 " + path + ")");
    }
    ::close(file);
    const QString folder = QFileInfo(QString::fromStdString(path)).absolutePath();
    // SQLite creates its journal beside the database, so a writable file in a folder that takes no
    // new files would still refuse writes.
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0) {
        return std::string("its folder takes no journal: ") + std::strerror(errno) + "): make " + folder.toStdString()
               + " writable by this account";
    }
    return {};
}

// Answers kept aside while the database refused them, waiting to go into it.
std::string rescuedAnswers()
{
    QStringList files;
    for (const QString &place : RescueFile::places()) {
        if (QFileInfo::exists(place))
            files << place;
    }
    // An empty result means that nothing waits; checkDatabase() tests for that before it adds this
    // text to the pending line.
    if (files.isEmpty())
        return {};
    const std::size_t answers = RescueFile::read().size();
    const std::size_t states = RescueFile::readAttempts().size();
    return "a rescue file waits to be merged into veltra.db (answers: " + std::to_string(answers)
           + (states > 0 ? ", exam states: " + std::to_string(states) : std::string()) + ", kept aside while the "
           + "database refused them): " + files.join(u", ").toStdString()
           + ": run veltra --send-pending, which merges it first and sends what waits; until then keep "
           + (files.size() == 1 ? "that file" : "those files");
}

// Two findings from one look at the database: the file itself, and what still has to be sent. They
// are separate because a sound database can still hold unsent answers.
struct DatabaseFindings {
    CheckLine database;
    CheckLine pending;
};

// The database as it lies, read-only: its version, SQLite's integrity check,
// the accounts stored, and the exams whose answers did not reach the server.
DatabaseFindings checkDatabase()
{
    const std::string path = QDir(databaseDirectory()).filePath(QStringLiteral("veltra.db")).toStdString();
    const std::string what = "database " + path + ": ";
    // Shared by the paths on which the database cannot be read. It is a failure, so that an
    // unreadable file is not mistaken for one with nothing pending.
    const CheckLine unknownPending = failed("pending answers: unknown, the database cannot be read: see above");
    // Tested before opening, because a read-only open would not create the file. The database line
    // fails, yet the pending line passes, as there are no stored exams to look through.
    if (!QFileInfo::exists(QString::fromStdString(path))) {
        return {failed(what + "not made yet: run veltra --sync, so that students can sign in without the network"),
                ok("pending answers: none (no database yet)")};
    }
    std::unique_ptr<SqliteDatabase> database;
    std::string version;
    try {
        database = SqliteDatabase::openReadOnly(path);
        const int stored = database->userVersion();
        version = "version " + std::to_string(stored);
        // An older schema is a note in the line, not a failure. The queries further down therefore
        // have to work on older files too, which is why one of them asks hasTable() first.
        if (stored < DatabaseHelper::SchemaVersion)
            version += " (the next start brings it to " + std::to_string(DatabaseHelper::SchemaVersion) + ")";
        // The argument 1 makes SQLite stop at the first problem. A sound file gives a single row
        // holding "ok"; anything else is the description of what was found.
        const auto problems = database->rawQuery("PRAGMA integrity_check(1)");
        const SqlValue &first = problems.front().values().front();
        if (!std::holds_alternative<std::string>(first) || std::get<std::string>(first) != "ok") {
            const std::string problem = std::holds_alternative<std::string>(first) ? std::get<std::string>(first) : "";
            // Has to come before the damage case, whose advice includes deleting the file: a page
            // the disk would not read is no reason to do that.
            if (isReadFailure(problem))
                return {failed(what + "cannot be read: disk I/O error (" + unreadPage(problem)
                               + " of it could not be read)" + readFailureAdvice()),
                        unknownPending};
            return {failed(what + "damaged (" + problem + "): copy veltra.db somewhere safe (it may hold answers "
                           + "not yet sent), delete it, then run veltra --sync"),
                    unknownPending};
        }
    } catch (const DatabaseError &error) {
        // Three kinds of error get three pieces of advice: a file that is no database, a read the
        // disk refused, and the remainder, which is put down to permissions.
        if (SqliteDatabase::isNotADatabase(error)) {
            return {failed(what + "not a database: Veltra moves it aside and starts a fresh one at its next start; "
                           + "keep the moved file (it may hold answers not yet sent), then run veltra --sync"),
                    unknownPending};
        }
        if (SqliteDatabase::isReadOrWriteFailure(error))
            return {failed(what + "cannot be read: " + error.message() + readFailureAdvice()), unknownPending};
        return {failed(what + "cannot be read (" + error.message() + "): make it readable by this account"),
                unknownPending};
    }

    DatabaseFindings findings;
    try {
        const std::int64_t accounts = countOf(*database, "SELECT COUNT(*) FROM users");
        const std::int64_t exams = countOf(*database, "SELECT COUNT(*) FROM exams");
        const std::string counts = "accounts: " + std::to_string(accounts) + ", exams: " + std::to_string(exams);
        const std::string writeProblem = writeProblemOf(path);
        // The first matching case wins. A file that cannot be written is reported as such even
        // when it has no accounts, because the sync advised for missing accounts would have to
        // write to it.
        findings.database = !writeProblem.empty()
                                ? failed(what + version + ", integrity ok, but it cannot be written (" + writeProblem
                                         + "; until then every answer goes to a rescue file")
                            : accounts > 0
                                ? ok(what + version + ", integrity ok, " + counts)
                                : failed(what + version + ", integrity ok, but no accounts: run veltra --sync");
        // Taken here by some student, and not known to have reached the
        // server. A file no version with attempts has opened yet keeps that
        // state in the exams rows; its next start moves it.
        const std::string notSubmitted = std::to_string(storedValue(TransmissionStatus::submitted));
        // NULL needs its own test, since in SQL NULL <> x is not true and such rows would drop
        // out. DISTINCT lists an exam once however many attempts it has: two unsent attempts at
        // exam 7 and one at exam 9 give 7 and 9. The join leaves out attempts whose exam is no
        // longer stored.
        const auto rows = database->hasTable("exam_attempts")
                              ? database->rawQuery(
                                  "SELECT DISTINCT exam_attempts.exam_id FROM exam_attempts JOIN exams ON exams.id = "
                                  "exam_attempts.exam_id WHERE exam_attempts.exam_status_id = 1 AND "
                                  "(exam_attempts.transmission_status_id IS NULL OR "
                                  "exam_attempts.transmission_status_id <> "
                                  + notSubmitted + ") ORDER BY 1")
                              : database->rawQuery(
                                  "SELECT id FROM exams WHERE exam_status_id = 1 AND (transmission_status_id IS NULL "
                                  "OR transmission_status_id <> "
                                  + notSubmitted + ") ORDER BY id");
        const std::string rescued = rescuedAnswers();
        if (rows.empty()) {
            // No waiting rows is not enough to pass: answers in a rescue file are not in the
            // database yet, so they fail this line by themselves.
            findings.pending = rescued.empty()
                                   ? ok("pending answers: none, every exam taken here reached the school's server")
                                   : failed("pending answers: " + rescued);
        } else {
            std::string ids;
            for (const SqlRow &row : rows) {
                const SqlValue &id = row.values().front();
                ids += (ids.empty() ? "" : ", ")
                       + (std::holds_alternative<std::int64_t>(id) ? std::to_string(std::get<std::int64_t>(id)) : "?");
            }
            // For exams 7 and 9 this reads "only on this machine: 2 (exam ids 7, 9)". The rescue
            // text, if there is any, is joined on at the end, so both tasks stand in one finding.
            findings.pending = failed(
                "pending answers: exams whose answers are only on this machine: " + std::to_string(rows.size())
                + " (exam ids " + ids + "): run veltra --send-pending; should the school's server still not take "
                + "them, have each student sign in and press Resubmit on the exam's card "
                + "while the exam is open; until then keep veltra.db" + (rescued.empty() ? "" : "; and " + rescued));
        }
    } catch (const Failure &error) {
        // The integrity check has passed by now, but the disk can still refuse a later read, and
        // that gets the failing-disk advice; other errors are put down to the tables. Both
        // findings are assigned, so a database line already set in the try block is replaced.
        const auto *databaseError = dynamic_cast<const DatabaseError *>(&error);
        if (databaseError && SqliteDatabase::isReadOrWriteFailure(*databaseError)) {
            findings.database = failed(what + "cannot be read: " + databaseError->message() + readFailureAdvice());
            findings.pending = unknownPending;
            return findings;
        }
        findings.database = failed(what + version + ", integrity ok, but its tables cannot be read (" + error.textForm()
                                   + "): run veltra --sync");
        findings.pending = unknownPending;
    }
    return findings;
}

// Which certificates the school's server's must chain to.
CheckLine checkServerCertificates()
{
    QString path;
    try {
        path = Settings::serverCaFile();
    } catch (const Failure &) {
        // Points back to the line from checkSettings(), which run() prints first.
        return failed("school's certificates: not checked: correct the settings first");
    }
    if (path.isEmpty())
        return ok("school's certificates: the system's store (serverCaFile is not set)");
    QFile file(path);
    const int count = file.open(QIODevice::ReadOnly) ? Settings::certificatesIn(file.readAll()) : 0;
    return ok("school's certificates: the system's store and " + std::to_string(count)
              + (count == 1 ? " certificate" : " certificates") + " from " + path.toStdString() + " (serverCaFile in "
              + sourceOf(SettingTable::ServerCaFile) + ")");
}

// Which way the requests go, and where that came from.
QCoro::Task<CheckLine> checkProxy()
{
    // An optional, because the route can only be made inside the try block and is needed after it.
    std::optional<ProxyRoute> route;
    std::string server;
    try {
        route = ProxyRoute::current();
        server = Settings::serverBaseUrl().toStdString();
    } catch (const Failure &) {
        co_return failed("proxy: not checked: correct the settings first");
    }
    std::string proxy = route->proxy();
    std::string except;
    // Only the desktop kind has to be asked, with the server's address, which is why this function
    // is a coroutine. For the other kinds the route already holds its proxy, and an empty one
    // means a direct connection.
    if (route->kind() == ProxyRoute::Kind::Desktop)
        proxy = co_await DesktopProxy::proxyFor(server);
    // The exception is mentioned only when the proxy comes from the environment and at least one
    // spelling of the variable is set to something.
    if (route->kind() == ProxyRoute::Kind::Environment
        && !(qEnvironmentVariableIsEmpty("no_proxy") && qEnvironmentVariableIsEmpty("NO_PROXY")))
        except = ", except for the hosts in no_proxy";
    co_return ok("proxy: " + (proxy.empty() ? std::string("none, direct") : shownAddress(proxy)) + " from "
                 + route->source() + except);
}

QCoro::Task<CheckLine> checkProbe()
{
    std::string address;
    HttpRequest probe;
    try {
        address = shownAddress(Settings::connectivityProbeUrl().toStdString());
        // HEAD is enough, as only the status is judged and no body is wanted.
        probe = HttpRequest{HttpRequest::Method::Head, Settings::connectivityProbeUrl().toStdString()};
        probe.limits.total = std::chrono::seconds(Settings::probeTimeoutSeconds());
        probe.limits.totalSetting = SettingTable::ProbeTimeoutSeconds.key;
        ProxyRoute::current().applyTo(probe);
    } catch (const Failure &) {
        co_return failed("connectivity probe: not checked: correct the settings first");
    }
    const std::string what = "connectivity probe " + address + ": ";
    try {
        const HttpResponse response = co_await HttpClient::instance().send(probe);
        // Nothing but 200 passes: an answer of 204 shows that the network works, yet it fails
        // here.
        if (response.status == 200)
            co_return ok(what + "status 200");
        co_return failed(what + "status " + std::to_string(response.status)
                         + ", which Veltra takes for no Internet: set "
                         + keyAndSource(SettingTable::ConnectivityProbeUrl) + " to a site that answers 200");
    } catch (const std::exception &error) {
        // The catch is wider than Failure, so an error of another standard type also becomes a
        // line in the report instead of ending run().
        co_return failed(what + "no answer (" + textFormOf(error) + "): check this machine's network, or "
                         + keyAndSource(SettingTable::ConnectivityProbeUrl));
    }
}

// What staff can do about a status from the school's server.
std::string adviceFor(int status)
{
    // Called for statuses other than 200. 401 and 403 point to the key, 404 to the base address,
    // and 500 and above to the server's operator. What is left, such as 429, falls through to the
    // general advice at the end.
    if (status == 401 || status == 403)
        return "the server refused the key: correct " + keyAndSource(SettingTable::ApiKey);
    if (status == 404)
        return "no such address: " + keyAndSource(SettingTable::ServerBaseUrl)
               + " must be the scheme and host only, without a path or a trailing slash";
    if (status >= 500)
        return "the school's server has a problem of its own: tell whoever runs it";
    return "an answer Veltra cannot use: check " + keyAndSource(SettingTable::ServerBaseUrl);
}

// The school's server clock against this machine's, from the Date header of
// its answer; a line only when they differ by more than a couple of minutes.
std::optional<CheckLine> clockLine(const HttpResponse &response)
{
    const std::optional<qint64> serverTime = millisecondsOfHttpDate(response.header("Date"));
    // Without a Date header that can be read there is nothing to compare, so no line is made
    // rather than a failure.
    if (!serverTime)
        return std::nullopt;
    // Positive when this machine is ahead: 10:05:00 here against a Date of 10:00:00 gives 300000
    // ms. The header counts whole seconds and the answer's travel time is included, so small
    // differences say nothing.
    const qint64 skew = Clock::deviceNow().toMSecsSinceEpoch() - *serverTime;
    if (std::abs(skew) <= NotableClockSkewMilliseconds)
        return std::nullopt;
    return warning("clock: " + clockSkewText(skew)
                   + ": exam times follow the server, but set this computer's clock right");
}

// The clock finding leaves through the parameter, so that run() can print it as a line of its own
// after this one. It stays empty when no answer came or the clocks agree closely enough.
QCoro::Task<CheckLine> checkServer(std::optional<CheckLine> &clock)
{
    std::string base;
    HttpRequest request;
    try {
        base = shownAddress(Settings::serverBaseUrl().toStdString());
        request = SchoolApi::requestTo(HttpRequest::Method::Get, ServerCheckPath);
        request.limits.stall = std::chrono::seconds(Settings::fetchStallSeconds());
        request.limits.stallSetting = SettingTable::FetchStallSeconds.key;
    } catch (const Failure &) {
        co_return failed("school's server: not checked: correct the settings first");
    }
    const std::string what = "school's server " + base + ": ";
    try {
        HttpResponse response = co_await HttpClient::instance().send(request);
        // Taken before the status is judged, because a refusal such as 401 can carry a Date header
        // too.
        clock = clockLine(response);
        if (response.status != 200)
            co_return failed(what + "status " + std::to_string(response.status) + ", " + adviceFor(response.status));
        std::size_t records = 0;
        // Going through the records makes the body count as well as the status: if reading it
        // throws, the catch below reports no usable answer. The response is moved from here, so
        // the clock and the status have to be read earlier.
        JsonRecords::forEachObject(std::move(response).text(), [&records](const FieldSource &) { ++records; });
        co_return ok(what + "the key is accepted (school years listed: " + std::to_string(records) + ")");
    } catch (const std::exception &error) {
        co_return failed(what + "no usable answer (" + textFormOf(error) + "): check "
                         + keyAndSource(SettingTable::ServerBaseUrl) + " and this machine's network");
    }
}

QCoro::Task<CheckLine> checkSecureStore()
{
    bool remember = true;
    int timeout = 0;
    try {
        remember = Settings::rememberSignIn();
        timeout = Settings::secureStoreTimeoutSeconds();
    } catch (const Failure &) {
        co_return failed("secure store: not checked: correct the settings first");
    }
    // With the setting off the store is not contacted at all, so a machine without one passes and
    // does not wait for the timeout.
    if (!remember)
        co_return ok("secure store: not needed, rememberSignIn is off");
    const SecureStore::ReadResult read = co_await SecureStore::readSecret(StoreCheckAccount);
    // Only whether the store answered matters; whether it holds anything under this account name
    // is not looked at.
    if (read.available)
        co_return ok("secure store: answers (service \"" + std::string(SecureStore::ServiceName) + "\")");
    co_return failed("secure store: none available (waited up to " + std::to_string(timeout)
                     + " s), so \"Remember me\" cannot keep a sign-in: start a Secret Service (gnome-keyring) "
                     + "in the desktop session, or set rememberSignIn = off for shared lab accounts");
}

// The display the app would open, tried by a copy of this program: Qt ends a
// process that cannot open its display.
QCoro::Task<CheckLine> checkDisplay()
{
    const QString display = qEnvironmentVariable("WAYLAND_DISPLAY").isEmpty() ? qEnvironmentVariable("DISPLAY")
                                                                              : qEnvironmentVariable("WAYLAND_DISPLAY");
    // WAYLAND_DISPLAY is preferred when both display variables are set. QT_QPA_PLATFORM alone is
    // also enough to go on, since a platform such as offscreen needs no display. With none of the
    // three, as in a plain remote shell, the check passes untried.
    if (display.isEmpty() && qEnvironmentVariable("QT_QPA_PLATFORM").isEmpty())
        co_return ok("display: none in this session, not checked (run veltra --check on the desktop to check it)");
    const std::string what = "display "
                             + (display.isEmpty() ? qEnvironmentVariable("QT_QPA_PLATFORM") : display).toStdString()
                             + ": ";
    QProcess copy;
    copy.setProgram(QCoreApplication::applicationFilePath());
    // The copy gets this single option and inherits the environment, so it meets the same display
    // variables as this process.
    copy.setArguments({QStringLiteral("--") + QLatin1String(SelfCheck::DisplayOption)});
    co_await qCoro(copy).start();
    const bool finished = co_await qCoro(copy).waitForFinished(std::chrono::seconds(20));
    if (!finished) {
        // After the kill the copy is given up to 5 s to end, so that it is normally gone before
        // the QProcess object is destroyed.
        copy.kill();
        co_await qCoro(copy).waitForFinished(std::chrono::seconds(5));
        co_return failed(what + "opening it took more than 20 s: check that the desktop session is running");
    }
    const QString found = QString::fromUtf8(copy.readAllStandardOutput()).trimmed();
    // All three signs are needed. Qt aborts when it cannot load a platform, which is not a normal
    // exit, and the exit code means something only after a normal one. Empty output gives nothing
    // to report, so it fails too.
    if (copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0 && !found.isEmpty())
        co_return ok(what + found.toStdString());
    // Only the first line of the error output is kept, so the finding stays on one line.
    QString reason = QString::fromUtf8(copy.readAllStandardError()).trimmed().section(u'\n', 0, 0);
    if (reason.isEmpty())
        reason = QStringLiteral("no reason given");
    co_return failed(what + "cannot be opened (" + reason.toStdString()
                     + "): check DISPLAY, and that the package qt6-qpa-plugins is installed");
}

} // namespace

QCoro::Task<int> SelfCheck::run()
{
    std::vector<CheckLine> lines;
    // Prints at once and keeps the line, since the verdict is counted from the stored lines at the
    // end.
    const auto report = [&lines](CheckLine line) {
        print(line);
        lines.push_back(std::move(line));
    };
    report(checkSettings());
    report(checkDataDirectory());
    // One call yields two lines, because the pending answers are read through the same open
    // database.
    DatabaseFindings database = checkDatabase();
    report(std::move(database.database));
    report(std::move(database.pending));
    report(checkServerCertificates());
    report(co_await checkProxy());
    report(co_await checkProbe());
    std::optional<CheckLine> clock;
    report(co_await checkServer(clock));
    // Filled by checkServer(), so this has to stay after that call has been awaited.
    if (clock)
        report(std::move(*clock));
    report(co_await checkSecureStore());
    report(co_await checkDisplay());

    const auto failures = std::ranges::count_if(lines, [](const CheckLine &line) { return !line.ok; });
    if (failures == 0) {
        std::fputs("Ready\n", stdout);
        co_return 0;
    }
    // Warnings are left out of the total, as the clock line is an addition to the server check.
    // Ten regular lines and a clock warning with two failures give "Not ready: 2 of 10 checks
    // FAILED".
    const auto checks = std::ranges::count_if(lines, [](const CheckLine &line) { return !line.warning; });
    std::fputs(("Not ready: " + std::to_string(failures) + " of " + std::to_string(checks) + " checks FAILED\n")
                   .c_str(),
               stdout);
    co_return 1;
}

// argc is a reference because QGuiApplication keeps one to it and may change it while taking out
// the options it handles itself.
int SelfCheck::reportDisplay(int &argc, char *argv[])
{
    // Creating this object is the real test: if the platform cannot be opened, Qt ends the process
    // here with its message on stderr, where checkDisplay() looks for the reason.
    QGuiApplication app(argc, argv);
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        // Written to stderr with exit code 1, so that checkDisplay() takes it as the reason for a
        // failure and not as a display it found.
        std::fputs("no screen\n", stderr);
        return 1;
    }
    const QSize size = screen->size();
    const auto screens = QGuiApplication::screens().size();
    // With two screens on xcb this gives, for example, "xcb, 1920x1080 (the first of 2 screens)";
    // with one screen the part in parentheses is left out.
    const std::string found = QGuiApplication::platformName().toStdString() + ", " + std::to_string(size.width()) + "x"
                              + std::to_string(size.height())
                              + (screens == 1 ? "" : " (the first of " + std::to_string(screens) + " screens)");
    std::fputs((found + "\n").c_str(), stdout);
    return 0;
}
