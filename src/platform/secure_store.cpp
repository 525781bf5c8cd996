#include "platform/secure_store.h"

#include "platform/console.h"
#include "platform/settings.h"

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

#include <chrono>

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

void reportFailure(const QKeychain::Job &job, const char *operation)
{
    // The error text names the store's own trouble, never the secret.
    printToConsole(std::string("The secure store refused the ") + operation + ": "
                   + job.errorString().toStdString());
}

QString serviceName()
{
    return QString::fromLatin1(SecureStore::ServiceName);
}

} // namespace

QCoro::Task<SecureStore::ReadResult> SecureStore::readSecret(std::string account)
{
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
