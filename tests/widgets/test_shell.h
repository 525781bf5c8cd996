#pragma once

#include "platform/ui/navigator.h"
#include "platform/window/window_manager.h"

#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <memory>

// An app window with a navigator whose "/" page is a plain page named "home",
// registered with the window manager for as long as the shell lives.
class TestShell final {
public:
    TestShell()
    {
        window->setObjectName(QStringLiteral("appWindow"));
        window->resize(800, 600);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator([this] {
            home = new QWidget;
            home->setObjectName(QStringLiteral("home"));
            return home.data();
        });
        layout->addWidget(navigator);
        WindowManager::instance().ensureInitialized();
        WindowManager::instance().setWindow(window.get());
    }

    ~TestShell() { WindowManager::instance().setWindow(nullptr); }

    TestShell(const TestShell &) = delete;
    TestShell &operator=(const TestShell &) = delete;

    [[nodiscard]] bool showActive()
    {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }

    QWidget *pushPage(const QString &name)
    {
        auto *page = new QWidget;
        page->setObjectName(name);
        navigator->push(page);
        return page;
    }

    // A click that lands wherever the window system would put it, barrier included.
    void clickWindowAt(QPoint position) const
    {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, position);
    }

    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    Navigator *navigator = nullptr;
    QPointer<QWidget> home;
};
