#include "platform/secure_store.h"

#include "platform/console.h"
#include "platform/settings.h"

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

#include <QCoro/QCoroProcess>
#include <QProcess>
#include <QStringList>

#include <chrono>
#include <optional>

namespace {

// Starts the job and waits for it within the watchdog. Yields the finished
// job, or nullptr when the store did not answer in time. The job deletes
// itself once it finishes, also when that is after we stopped waiting, so a
// late answer touches nothing of ours.
QCoro::Task<QKeychain::Job *> finished(QKeychain::Job *job, const char *operation)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    const auto timeout = std::chrono::seconds(Settings::secureStoreTimeoutSeconds());
    // Listening before the start, so that an answer given at once is not missed.
    auto answer = qCoro(job, &QKeychain::Job::finished, timeout);
    job->start();
    const auto done = co_await std::move(answer);
    if (!done) {
        printToConsole(std::string("The secure store did not answer the ") + operation + " within "
                       + std::to_string(timeout.count()) + " s");
        co_return nullptr;
    }
    co_return *done;
}

#ifdef Q_OS_LINUX
// One question to the Secret Service on the session bus, by dbus-send: its
// reply as printed, or nothing when there was none in time. A child process
// rather than a connection of ours, so that a bus that never answers holds up
// nothing but the child, which the watchdog then ends.
QCoro::Task<std::optional<QString>> askSecretService(const QString &path, const QString &method, QStringList arguments)
{
    const auto timeout = std::chrono::seconds(Settings::secureStoreTimeoutSeconds());
    QProcess send;
    send.setProgram(QString::fromLatin1("dbus-send"));
    send.setArguments(QStringList{QString::fromLatin1("--session"), QString::fromLatin1("--print-reply"),
                                  QString::fromLatin1("--reply-timeout=%1").arg(timeout.count() * 1000),
                                  QString::fromLatin1("--dest=org.freedesktop.secrets"), path, method}
                      + arguments);
    if (!co_await qCoro(send).start())
        co_return std::nullopt;
    if (!co_await qCoro(send).waitForFinished(timeout)) {
        send.kill();
        co_await qCoro(send).waitForFinished(std::chrono::seconds(5));
        co_return std::nullopt;
    }
    if (send.exitStatus() != QProcess::NormalExit || send.exitCode() != 0)
        co_return std::nullopt;
    co_return QString::fromUtf8(send.readAllStandardOutput());
}

// Why asking the Secret Service now would open a window of its own over the
// exam (a password to make or unlock a keyring), or nothing when it would
// not: only an unlocked default collection takes and gives secrets silently.
// Asks nothing that prompts, and starts no bus: without the desktop's session
// bus, D-Bus would launch one that outlives the app.
QCoro::Task<std::optional<std::string>> whyItWouldPrompt()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        co_return std::string("there is no desktop session bus");
    // Arguments in named lists: GCC 12 cannot keep a braced list alive across a co_await.
    QStringList aliasArguments;
    aliasArguments << QString::fromLatin1("string:default");
    const std::optional<QString> alias = co_await askSecretService(QString::fromLatin1("/org/freedesktop/secrets"),
                                                                   QString::fromLatin1(
                                                                       "org.freedesktop.Secret.Service.ReadAlias"),
                                                                   aliasArguments);
    if (!alias)
        co_return std::string("no Secret Service answers on the desktop session bus");
    // "   object path "/org/freedesktop/secrets/collection/login""
    const QString collection = alias->section(u'"', 1, 1);
    if (collection.isEmpty() || collection == QLatin1String("/"))
        co_return std::string("the desktop has no default keyring, and making one would ask for a password");
    QStringList lockedArguments;
    lockedArguments << QString::fromLatin1("string:org.freedesktop.Secret.Collection")
                    << QString::fromLatin1("string:Locked");
    const std::optional<QString> locked =
        co_await askSecretService(collection, QString::fromLatin1("org.freedesktop.DBus.Properties.Get"),
                                  lockedArguments);
    if (!locked || !locked->contains(QString::fromLatin1("boolean")))
        co_return std::string("the default keyring does not say whether it is locked");
    if (locked->contains(QString::fromLatin1("boolean true")))
        co_return std::string("the desktop's default keyring is locked, and unlocking it would ask for a password");
    co_return std::nullopt;
}
#endif

// True when the store may be asked without a window appearing; otherwise
// says on the console why it is not asked.
QCoro::Task<bool> askableWithoutPrompt(const char *operation)
{
#ifdef Q_OS_LINUX
    if (const std::optional<std::string> reason = co_await whyItWouldPrompt()) {
        printToConsole(std::string("The secure store was not asked for the ") + operation + ": " + *reason);
        co_return false;
    }
#else
    Q_UNUSED(operation);
#endif
    co_return true;
}

void reportFailure(const QKeychain::Job &job, const char *operation)
{
    // The error text names the store's own trouble, never the secret.
    printToConsole(std::string("The secure store refused the ") + operation + ": " + job.errorString().toStdString());
}

QString serviceName()
{
    return QString::fromLatin1(SecureStore::ServiceName);
}

} // namespace

QCoro::Task<SecureStore::ReadResult> SecureStore::readSecret(std::string account)
{
    if (!co_await askableWithoutPrompt("read"))
        co_return ReadResult{};
    auto *job = new QKeychain::ReadPasswordJob(serviceName());
    job->setKey(QString::fromStdString(account));
    const auto *done = static_cast<QKeychain::ReadPasswordJob *>(co_await finished(job, "read"));
    if (!done)
        co_return ReadResult{};
    if (done->error() == QKeychain::EntryNotFound)
        co_return ReadResult{.available = true, .secret = std::nullopt};
    if (done->error() != QKeychain::NoError) {
        reportFailure(*done, "read");
        co_return ReadResult{};
    }
    co_return ReadResult{.available = true, .secret = done->textData().toStdString()};
}

QCoro::Task<bool> SecureStore::writeSecret(std::string account, std::string secret)
{
    if (!co_await askableWithoutPrompt("write"))
        co_return false;
    auto *job = new QKeychain::WritePasswordJob(serviceName());
    job->setKey(QString::fromStdString(account));
    job->setTextData(QString::fromStdString(secret));
    const auto *done = co_await finished(job, "write");
    if (!done)
        co_return false;
    if (done->error() != QKeychain::NoError) {
        reportFailure(*done, "write");
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> SecureStore::deleteSecret(std::string account)
{
    if (!co_await askableWithoutPrompt("removal"))
        co_return false;
    auto *job = new QKeychain::DeletePasswordJob(serviceName());
    job->setKey(QString::fromStdString(account));
    const auto *done = co_await finished(job, "removal");
    if (!done)
        co_return false;
    if (done->error() != QKeychain::NoError && done->error() != QKeychain::EntryNotFound) {
        reportFailure(*done, "removal");
        co_return false;
    }
    co_return true;
}
