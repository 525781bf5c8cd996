#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QTimer;

// A count from seconds down to 0, one step a second, shown as plain text;
// one second after 0 it runs onFinished once. Its ticking stops with it.
class CountdownWidget final : public QWidget {
    Q_OBJECT

public:
    explicit CountdownWidget(int seconds, std::function<void()> onFinished, QWidget *parent = nullptr);

    int count() const { return m_count; }

private:
    int m_count;
    std::function<void()> m_onFinished;
};
