#include "platform/instance_lock.h"

#include "platform/console.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int AnswerTimeoutMs = 2000;
// Tries at making the lock, and the pause before the second (growing after it).
constexpr int LockAttempts = 4;
constexpr int RetryPauseMs = 20;
const QByteArray RaiseRequest = "raise\n";

} // namespace

InstanceLock::InstanceLock(const QString &dataDirectory, QObject *parent)
    : QObject(parent), m_dataDirectory(QDir(dataDirectory).absolutePath())
{
}

InstanceLock::~InstanceLock()
{
    // Removed while still held: a start that opened the old file meanwhile
    // sees it is no longer the one at the path, and tries again.
    if (m_lockFile >= 0) {
        ::unlink(lockPath().constData());
        ::close(m_lockFile);
    }
    if (m_listener >= 0) {
        delete m_incoming;
        ::unlink(socketPath().constData());
        ::close(m_listener);
    }
}

QByteArray InstanceLock::lockPath() const
{
    return QFile::encodeName(QDir(m_dataDirectory).filePath(QStringLiteral("veltra.lock")));
}

bool InstanceLock::tryLock()
{
    if (m_lockFile >= 0)
        return true;
    m_heldElsewhere = false;
    m_problem.clear();
    // A failing disk may refuse one open and take the next: a few short
    // tries, before any window or event loop exists.
    int error = 0;
    for (int attempt = 0; attempt < LockAttempts; ++attempt) {
        if (attempt > 0)
            ::usleep(static_cast<useconds_t>(RetryPauseMs * attempt * 1000));
        error = lockOnce();
        if (error == 0)
            break;
        if (error < 0) {
            m_heldElsewhere = true;
            return false;
        }
    }
    if (error > 0) {
        m_problem = describeProblem(m_failedStep, error);
        return false;
    }
    // Who holds it, for a person looking. Nothing reads it back, so a failed
    // write leaves the lock held all the same.
    const QByteArray holder = QByteArray::number(::getpid()) + '\n';
    [[maybe_unused]] const bool noted = ::ftruncate(m_lockFile, 0) == 0
                                        && ::write(m_lockFile, holder.constData(), holder.size()) == holder.size();
    return true;
}

int InstanceLock::lockOnce()
{
    const QByteArray path = lockPath();
    for (;;) {
        const int file = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (file < 0) {
            m_failedStep = "opened";
            return errno;
        }
        if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(file);
            if (error == EWOULDBLOCK)
                return -1;
            m_failedStep = "locked";
            return error;
        }
        struct stat held = {};
        struct stat atPath = {};
        if (::fstat(file, &held) == 0 && ::stat(path.constData(), &atPath) == 0 && held.st_dev == atPath.st_dev
            && held.st_ino == atPath.st_ino) {
            m_lockFile = file;
            return 0;
        }
        // The holder removed it as it quit, after we opened it.
        ::close(file);
    }
}

std::string InstanceLock::describeProblem(const char *step, int error) const
{
    // The folder is the usual cause (a read-only home, a folder of another
    // account); only when it takes files is the lock file itself to blame.
    QString folder = m_dataDirectory;
    const bool made = QFileInfo::exists(folder);
    // A folder that could not be made: what refuses is the nearest one above it.
    while (!QFileInfo::exists(folder) && QFileInfo(folder).path() != folder)
        folder = QFileInfo(folder).path();
    const int folderError = ::access(QFile::encodeName(folder).constData(), W_OK) == 0 ? 0 : errno;
    if (folderError != 0 || !made) {
        return "The data folder " + m_dataDirectory.toStdString()
               + (made ? " cannot be written: " : " cannot be made: ")
               + std::strerror(folderError != 0 ? folderError : error);
    }
    return "The lock file " + lockPath().toStdString() + " cannot be " + step + ": " + std::strerror(error);
}

QString InstanceLock::serverName() const
{
    // The socket lies in the shared temporary directory, so the name also
    // tells this account's from another's with the same data path.
    const QByteArray key = m_dataDirectory.toUtf8() + '\n' + QByteArray::number(::getuid());
    return QStringLiteral("veltra-")
           + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24));
}

QByteArray InstanceLock::socketPath() const
{
    return QFile::encodeName(QDir(QDir::tempPath()).filePath(serverName()));
}

void InstanceLock::listenForRaiseRequests()
{
    if (m_listener >= 0)
        return;
    const QByteArray path = socketPath();
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (static_cast<std::size_t>(path.size()) >= sizeof(address.sun_path)) {
        printToConsole("Cannot listen for later starts: the temporary directory's path is too long");
        return;
    }
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));

    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // We hold the lock: a socket left there belongs to a dead instance.
    ::unlink(path.constData());
    // Made for this account only: other accounts of a lab PC cannot connect.
    const mode_t previousMask = ::umask(0077);
    const bool bound = listener >= 0
                       && ::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::umask(previousMask);
    if (!bound || ::listen(listener, 4) != 0) {
        printToConsole(std::string("Cannot listen for later starts: ") + std::strerror(errno));
        if (listener >= 0)
            ::close(listener);
        return;
    }
    m_listener = listener;
    m_incoming = new QSocketNotifier(listener, QSocketNotifier::Read, this);
    connect(m_incoming, &QSocketNotifier::activated, this, [this] {
        while (true) {
            const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (connection < 0)
                return;
            readRaiseRequest(connection);
        }
    });
}

void InstanceLock::readRaiseRequest(int connection)
{
    auto *readable = new QSocketNotifier(connection, QSocketNotifier::Read, this);
    auto received = std::make_shared<QByteArray>();
    const auto finish = [readable, connection] {
        readable->setEnabled(false);
        readable->deleteLater();
        ::close(connection);
    };
    connect(readable, &QSocketNotifier::activated, this, [this, received, finish, connection] {
        char buffer[64];
        const ssize_t count = ::read(connection, buffer, sizeof buffer);
        if (count > 0 && received->size() < 256)
            received->append(buffer, count);
        if (received->contains(RaiseRequest)) {
            printToConsole("Another start on this data directory: bringing the window to the front");
            Q_EMIT raiseRequested();
            finish(); // closing answers the later start
        } else if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR)) {
            finish();
        }
    });
}

bool InstanceLock::askRunningInstanceToRaise() const
{
    const QByteArray path = socketPath();
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (static_cast<std::size_t>(path.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connection < 0)
        return false;
    const timeval timeout = {AnswerTimeoutMs / 1000, (AnswerTimeoutMs % 1000) * 1000};
    ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    bool asked = ::connect(connection, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
                 && ::write(connection, RaiseRequest.constData(), RaiseRequest.size()) == RaiseRequest.size();
    if (asked) {
        // The running window closes the connection once it has the request.
        char answer;
        while (::read(connection, &answer, 1) > 0) {
        }
    }
    ::close(connection);
    return asked;
}
