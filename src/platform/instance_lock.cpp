#include "platform/instance_lock.h"

#include "platform/console.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int AnswerTimeoutMs = 2000;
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
}

QByteArray InstanceLock::lockPath() const
{
    return QFile::encodeName(QDir(m_dataDirectory).filePath(QStringLiteral("veltra.lock")));
}

bool InstanceLock::tryLock()
{
    if (m_lockFile >= 0)
        return true;
    const QByteArray path = lockPath();
    for (;;) {
        const int file = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (file < 0)
            return false;
        if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
            ::close(file);
            return false;
        }
        struct stat held = {};
        struct stat atPath = {};
        if (::fstat(file, &held) == 0 && ::stat(path.constData(), &atPath) == 0 && held.st_dev == atPath.st_dev
            && held.st_ino == atPath.st_ino) {
            m_lockFile = file;
            break;
        }
        // The holder removed it as it quit, after we opened it.
        ::close(file);
    }
    // Who holds it, for a person looking. Nothing reads it back, so a failed
    // write leaves the lock held all the same.
    const QByteArray holder = QByteArray::number(::getpid()) + '\n';
    [[maybe_unused]] const bool noted =
        ::ftruncate(m_lockFile, 0) == 0 && ::write(m_lockFile, holder.constData(), holder.size()) == holder.size();
    return true;
}

QString InstanceLock::serverName() const
{
    // The socket lies in the shared temporary directory, so the name also
    // tells this account's from another's with the same data path.
    const QByteArray key = m_dataDirectory.toUtf8() + '\n' + QByteArray::number(::getuid());
    return QStringLiteral("veltra-")
        + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24));
}

void InstanceLock::listenForRaiseRequests()
{
    if (m_server)
        return;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock: a socket left there belongs to a dead instance.
    QLocalServer::removeServer(serverName());
    if (!m_server->listen(serverName())) {
        printToConsole("Cannot listen for later starts: " + m_server->errorString().toStdString());
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->readAll().contains(RaiseRequest))
                    return;
                printToConsole("Another start on this data directory: bringing the window to the front");
                Q_EMIT raiseRequested();
                socket->disconnectFromServer();
            });
        }
    });
}

bool InstanceLock::askRunningInstanceToRaise() const
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(AnswerTimeoutMs))
        return false;
    socket.write(RaiseRequest);
    if (!socket.waitForBytesWritten(AnswerTimeoutMs))
        return false;
    socket.waitForDisconnected(AnswerTimeoutMs);
    return true;
}
