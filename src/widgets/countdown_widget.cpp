#include "widgets/countdown_widget.h"

#include "platform/ui/type_scale.h"

#include <QHideEvent>

CountdownWidget::CountdownWidget(int seconds, std::function<void()> onFinished, QWidget *parent)
    : QLabel(parent), m_count(seconds), m_onFinished(std::move(onFinished))
{
    setObjectName(QStringLiteral("countdown"));
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    TypeScale::setPixelSize(this, 16);
    setText(QString::number(m_count));

    // A child named "ticker", so that tests can take a step at once.
    m_ticker.setParent(this);
    m_ticker.setObjectName(QStringLiteral("ticker"));
    m_ticker.setInterval(1000);
    connect(&m_ticker, &QTimer::timeout, this, &CountdownWidget::tick);
}

void CountdownWidget::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    if (!m_started) {
        m_started = true;
        m_ticker.start();
    }
}

void CountdownWidget::hideEvent(QHideEvent *event)
{
    QLabel::hideEvent(event);
    // A window minimised by the system hides it only for the while; a hide
    // of our own means it is being removed.
    if (!event->spontaneous())
        m_ticker.stop();
}

void CountdownWidget::tick()
{
    if (m_finished)
        return;
    if (m_count >= 1) {
        --m_count;
        // The label tells screen readers the new text.
        setText(QString::number(m_count));
        Q_EMIT countChanged(m_count);
        return;
    }
    m_finished = true;
    m_ticker.stop();
    if (m_onFinished)
        m_onFinished();
}
