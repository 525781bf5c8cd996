#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <string>

class QSocketNotifier;

// One app per data directory: two processes on one veltra.db would sync,
// save and submit over each other. The first start holds an exclusive
// flock on veltra.lock in the data directory for as long as it runs, and
// removes the file as it quits. The kernel drops the lock with the process,
// so a file left by one that died (a crash, a kill, a power cut) blocks
// nothing, and taking the lock costs no disk flush before the first frame. The windowed app also listens, under a name
// derived from the data directory, for a later start asking it to come to the front.
class InstanceLock final : public QObject {
    Q_OBJECT

public:
    // What a start says when another instance holds the data directory.
    static constexpr const char *AlreadyRunningMessage = "Veltra is already running on this computer";

    explicit InstanceLock(const QString &dataDirectory, QObject *parent = nullptr);
    ~InstanceLock() override;

    // True when this process now holds the data directory. A lock file that
    // cannot be opened or locked is tried again a few times (a passing I/O
    // error) before this gives up.
    bool tryLock();

    // After a failed tryLock(): whether another live process holds the lock.
    // Only then is it "already running"; otherwise problem() says what stood
    // in the way.
    bool isHeldElsewhere() const { return m_heldElsewhere; }
    // What kept the lock from being made, with the path and the system's
    // reason ("The data folder /home/x/.local/share/veltra cannot be
    // written: Permission denied"); empty when it was made or held elsewhere.
    const std::string &problem() const { return m_problem; }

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
    // One try; -1 when the lock is held elsewhere, else 0 or the errno of what failed.
    int lockOnce();
    std::string describeProblem(const char *step, int error) const;

    QString m_dataDirectory;
    // The open lock file while the lock is held, -1 otherwise.
    int m_lockFile = -1;
    bool m_heldElsewhere = false;
    const char *m_failedStep = "opened";
    std::string m_problem;
    // The socket later starts connect to, and what hears them, once listening.
    int m_listener = -1;
    QSocketNotifier *m_incoming = nullptr;
};
