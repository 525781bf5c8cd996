#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;

// One app per data directory: two processes on one veltra.db would sync,
// save and submit over each other. The first start holds an exclusive
// flock on veltra.lock in the data directory for as long as it runs, and
// removes the file as it quits. The kernel drops the lock with the process,
// so a file left by one that died (a crash, a kill, a power cut) blocks
// nothing, and taking the lock costs no disk flush before the first frame. The windowed app also listens, under a name derived from
// the data directory, for a later start asking it to come to the front.
class InstanceLock final : public QObject {
    Q_OBJECT

public:
    // What a start says when another instance holds the data directory.
    static constexpr const char *AlreadyRunningMessage = "Veltra is already running on this computer";

    explicit InstanceLock(const QString &dataDirectory, QObject *parent = nullptr);
    ~InstanceLock() override;

    // True when this process now holds the data directory.
    bool tryLock();

    // The running window's side: emits raiseRequested when a later start asks.
    void listenForRaiseRequests();

    // The later start's side: asks the instance holding the data directory to
    // bring its window to the front; false when none answered within a
    // second or two. Blocks: called before any event loop runs.
    bool askRunningInstanceToRaise() const;

Q_SIGNALS:
    // A later start on this data directory wants the window in front.
    void raiseRequested();

private:
    QString serverName() const;
    QByteArray lockPath() const;
    QByteArray socketPath() const;
    // Reads a later start's request from a connection it made, then closes it.
    void readRaiseRequest(int connection);

    QString m_dataDirectory;
    // The open lock file while the lock is held, -1 otherwise.
    int m_lockFile = -1;
    // The socket later starts connect to, and what hears them, once listening.
    int m_listener = -1;
    QSocketNotifier *m_incoming = nullptr;
};
