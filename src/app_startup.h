#pragma once

#include "database_closing.h"
#include "platform/instance_lock.h"

#include <memory>
#include <optional>

class AnswerCourier;
class AppWindow;
class ProcessServices;
class VeltraApp;

// A start of the app with its window, built in one place for veltra and
// for the tests that start it whole. Made right after the application
// object, it goes before it, and what it built goes in this order: the
// window with its screens and containers, the courier, the process services
// with their held writes, the database thread, and last the instance lock.
//
// The lock is taken when this is made. Another window on the same data
// directory means nothing else is built: that one is asked to come to the
// front instead. Otherwise build() makes the rest and start() sets it going;
// between the two a caller may connect to what was built before anything
// has run.
class AppStartup final {
public:
    AppStartup();
    ~AppStartup();
    AppStartup(const AppStartup &) = delete;
    AppStartup &operator=(const AppStartup &) = delete;

    // Another process holds the data directory.
    bool isRunningElsewhere() const;
    // Asks that process to bring its window to the front; the exit code of
    // this start: 0 when it answered, 1 otherwise.
    int raiseRunningWindow() const;

    // The services, the courier, the window and the screens; the window is
    // shown and focused once the window manager is ready. Requests are held.
    void build();
    // After build(): requests go out once the first frame is (or after two
    // seconds, for a window never exposed), and later starts are listened
    // for from then on; what the rescue file kept goes into the store, the
    // one sync event is sent, and the courier starts once the sync ends.
    void start();

    ProcessServices &services() const { return *m_services; }
    AnswerCourier &courier() const { return *m_courier; }
    AppWindow &window() const { return *m_window; }
    // The root of the screens, owned by the window.
    VeltraApp &veltraApp() const { return *m_veltraApp; }

private:
    // Declared in the order they are made, so they go in the reverse one.
    InstanceLock m_instanceLock;
    bool m_locked = false;
    std::optional<DatabaseClosing> m_databaseClosing;
    std::unique_ptr<ProcessServices> m_services;
    std::unique_ptr<AnswerCourier> m_courier;
    std::unique_ptr<AppWindow> m_window;
    VeltraApp *m_veltraApp = nullptr;
};
