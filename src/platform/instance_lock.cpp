#include "platform/instance_lock.h"

#include "platform/console.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace {

constexpr int AnswerTimeoutMs = 2000;
const QByteArray RaiseRequest = "raise\n";

} // namespace

InstanceLock::InstanceLock(const QString &dataDirectory, QObject *parent)
    : QObject(parent),
      m_dataDirectory(QDir(dataDirectory).absolutePath()),
      m_lock(QDir(dataDirectory).filePath(QStringLiteral("veltra.lock")))
{
    // Only a dead holder makes a lock stale, never its age: an exam runs for hours.
    m_lock.setStaleLockTime(0);
}

InstanceLock::~InstanceLock() = default;

bool InstanceLock::tryLock()
{
    return m_lock.tryLock(0);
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
