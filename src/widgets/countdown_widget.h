#pragma once

#include <QLabel>
#include <QTimer>

#include <functional>

// A count from seconds down to 0, one step a second from when it is first
// shown, as plain text; one second after 0 it runs onFinished once. Covered
// by other widgets or in a window that lost the focus it goes on; taken away
// (hidden, as with its dialog, or deleted) it stops for good. It is a label,
// so screen readers read the count as its text.
class CountdownWidget final : public QLabel {
    Q_OBJECT

public:
    explicit CountdownWidget(int seconds, std::function<void()> onFinished, QWidget *parent = nullptr);

    int count() const { return m_count; }
    bool isTicking() const { return m_ticker.isActive(); }

Q_SIGNALS:
    // The count went down by one.
    void countChanged(int count);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void tick();

    int m_count;
    std::function<void()> m_onFinished;
    QTimer m_ticker;
    bool m_started = false;
    bool m_finished = false;
};
