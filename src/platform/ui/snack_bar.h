#pragma once

#include <QTimer>
#include <QWidget>

#include <chrono>

class QLabel;
class QPushButton;

// A short message in a bar along the bottom of a page, with one action that
// hides it. It hides by itself after its duration and then deletes itself.
// It belongs to the page: dialogs open over the window cover it.
class SnackBar final : public QWidget {
    Q_OBJECT

public:
    // Shows text with actionText at the bottom of page, in place of any snack
    // bar already shown there. Null when there is no page.
    static SnackBar *show(QWidget *page, const QString &text, const QString &actionText,
                          std::chrono::milliseconds duration);

    // The snack bar shown at the bottom of page, or null.
    static SnackBar *of(const QWidget *page);

    QString text() const;
    QPushButton *actionButton() const { return m_action; }
    // The timer that hides the bar when it fires; tests fire it at once.
    QTimer &hideTimer() { return m_hideTimer; }

    // Hides the bar and deletes it; emits dismissed() once.
    void dismiss();

Q_SIGNALS:
    void dismissed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    SnackBar(QWidget *page, const QString &text, const QString &actionText, std::chrono::milliseconds duration);

    void placeAtBottom();

    QLabel *m_text;
    QPushButton *m_action;
    QTimer m_hideTimer;
    bool m_dismissed = false;
};
