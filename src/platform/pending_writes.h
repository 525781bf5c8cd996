#pragma once

#include <QObject>
#include <QPointer>

// Writes that must land before the process ends, such as the answers saved
// as the exam window closes. Each write holds a Token while it runs; the app
// quits after its window closed only once none is held (see quitWhenIdle).
class PendingWrites final : public QObject {
    Q_OBJECT

public:
    // The process's one tracker; ends the process when start-up made none
    // (see ProcessServices).
    static PendingWrites &instance();

    // Held for as long as one write runs; holds on to nothing when start-up
    // made no tracker.
    class Token final {
    public:
        Token();
        ~Token();
        Token(const Token &) = delete;
        Token &operator=(const Token &) = delete;

    private:
        // A write may end after start-up's objects are gone.
        QPointer<PendingWrites> m_writes;
    };

    int running() const { return m_running; }
    bool isIdle() const { return m_running == 0; }

    // Quits the application at once when no write runs, else as soon as the
    // last one has finished.
    void quitWhenIdle();

Q_SIGNALS:
    // The last running write has finished.
    void idle();

private:
    friend class ProcessServices;
    static PendingWrites *current();
    static void setInstance(PendingWrites *writes);

    int m_running = 0;
    bool m_quitWhenIdle = false;
};
