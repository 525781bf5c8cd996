#include "platform/ui/shimmer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

Shimmer::Shimmer(QColor baseColor, QColor highlightColor, QObject *parent)
    : QGraphicsEffect(parent), m_baseColor(baseColor), m_highlightColor(highlightColor)
{
    m_clock.start();
    // About 60 frames a second; a hidden widget is not repainted, so this
    // costs nothing while nobody sees it.
    m_frames.setInterval(16);
    connect(&m_frames, &QTimer::timeout, this, [this] { update(); });
    m_frames.start();
}

qreal Shimmer::progress() const
{
    if (m_frozen)
        return *m_frozen;
    return qreal(m_clock.elapsed() % PeriodMs) / PeriodMs;
}

void Shimmer::freezeAt(qreal progress)
{
    m_frozen = qBound(0.0, progress, 1.0);
    m_frames.stop();
    update();
}

void Shimmer::draw(QPainter *painter)
{
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (source.isNull())
        return;
    QPixmap shimmered(source.size());
    shimmered.setDevicePixelRatio(source.devicePixelRatio());
    shimmered.fill(Qt::transparent);

    const QSizeF size = source.deviceIndependentSize();
    // The band is a third of the width wide and travels from just off the
    // left edge to just off the right edge.
    const qreal band = size.width() / 3;
    const qreal centre = -band + progress() * (size.width() + 2 * band);
    QLinearGradient gradient(centre - band, 0, centre + band, size.height() / 4);
    gradient.setColorAt(0, m_baseColor);
    gradient.setColorAt(0.5, m_highlightColor);
    gradient.setColorAt(1, m_baseColor);

    QPainter mask(&shimmered);
    mask.drawPixmap(0, 0, source);
    // Keep the source's coverage, take the gradient's colour.
    mask.setCompositionMode(QPainter::CompositionMode_SourceIn);
    mask.fillRect(QRectF(QPointF(0, 0), size), gradient);
    mask.end();

    painter->drawPixmap(offset, shimmered);
}
