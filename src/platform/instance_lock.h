#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

// One app per data directory: two processes on one veltra.db would sync,
// save and submit over each other. The first start holds a lock file in the
// data directory for as long as it runs; a lock left by a process that died
// is taken over. The windowed app also listens, under a name derived from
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

    QString m_dataDirectory;
    QLockFile m_lock;
    QLocalServer *m_server = nullptr;
};
