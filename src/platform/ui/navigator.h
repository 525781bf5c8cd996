#pragma once

#include <QPointer>
#include <QStackedWidget>

#include <functional>
#include <vector>

// The app's page stack. The named route "/" is the page at the bottom; every
// other page is pushed on top of it and left by going back.
class Navigator final : public QStackedWidget {
    Q_OBJECT

public:
    using PageBuilder = std::function<QWidget *()>;

    // Builds the "/" page at once and shows it.
    explicit Navigator(PageBuilder initialRoute, QWidget *parent = nullptr);

    // Puts page on top and shows it; the navigator takes ownership.
    void push(QWidget *page);
    // Removes the top page and deletes it later; the bottom page stays.
    // Returns whether a page was removed.
    bool pop();
    bool canPop() const { return count() > 1; }

    QWidget *current() const { return currentWidget(); }
    QWidget *initialPage() const { return widget(0); }
    int depth() const { return count(); }

    // The stack position of the page that holds widget, or -1.
    int indexOfPageHolding(const QWidget *widget) const;

    // The navigator that holds widget; for a widget inside a modal dialog, the
    // one that holds the page the dialog was opened over. Null when none.
    static Navigator *of(const QWidget *widget);

Q_SIGNALS:
    // After every push and pop.
    void stackChanged();

protected:
    // Enter and Return that no control took press the focused button, as
    // Space does ("View", "Start Exam", "Next", the question list).
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The focus each page had when a page was pushed over it, for going back.
    std::vector<QPointer<QWidget>> m_savedFocus;
};
