/*
 * Paints a grid of blank tiles with a band of light passing over them. showEvent and hideEvent
 * start and stop m_tick, each tick moves m_phase on and asks for a repaint, and paintEvent works
 * out tiles and band from m_phase and the present size.
 */
#include "screens/exam_list/components/exam_shimer_loading.h"

#include "widgets/theme.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

constexpr int FrameMilliseconds = 40;
// A qreal so that the step is a fraction, 40 / 1500 or about 0.027; with two integers it would be
// 0.
constexpr qreal SweepMilliseconds = 1500;

} // namespace

ExamShimerLoading::ExamShimerLoading(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("examShimerLoading"));
    setAccessibleName(QStringLiteral("Loading"));
    m_tick.setInterval(FrameMilliseconds);
    connect(&m_tick, &QTimer::timeout, this, [this] {
        m_phase += FrameMilliseconds / SweepMilliseconds;
        // Subtracting 1 keeps the overshoot, so the pace stays even: the 38th tick reaches about
        // 1.013 and goes on from 0.013.
        if (m_phase > 1)
            m_phase -= 1;
        update();
    });
}

QSize ExamShimerLoading::sizeHint() const
{
    // Rounds up so a part-filled row counts: (6 + 3 - 1) / 3 gives 2 rows, hence a hint of 620 by
    // 510.
    const int rows = (Tiles + Columns - 1) / Columns;
    return {3 * 200 + 2 * Spacing, rows * TileHeight + (rows - 1) * Spacing};
}

void ExamShimerLoading::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int rows = (Tiles + Columns - 1) / Columns;
    const int tileWidth = (width() - (Columns - 1) * Spacing) / Columns;
    const int gridHeight = rows * TileHeight + (rows - 1) * Spacing;
    // Centres the grid; one taller than the widget starts at the top instead of above it.
    const int top = qMax(0, (height() - gridHeight) / 2);

    // One band of light moves across the whole grid, so the tiles shine in turn.
    const qreal centre = -0.25 * width() + m_phase * 1.5 * width();
    // The band is half the width. At phase 0 it spans -0.5 to 0 widths and at phase 1 it spans 1
    // to 1.5, so the jump back happens out of sight.
    QLinearGradient sweep(centre - width() * 0.25, 0, centre + width() * 0.25, 0);
    sweep.setColorAt(0, Theme::Grey400);
    sweep.setColorAt(0.5, Theme::Grey200);
    sweep.setColorAt(1, Theme::Grey400);
    sweep.setSpread(QGradient::PadSpread);

    for (int tile = 0; tile < Tiles; ++tile) {
        const QRect rect((tile % Columns) * (tileWidth + Spacing), top + (tile / Columns) * (TileHeight + Spacing),
                         tileWidth, TileHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(sweep);
        painter.drawRoundedRect(rect, 4, 4);
        // The blank white card under the light.
        painter.setBrush(QColor(255, 255, 255, 150));
        painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), 4, 4);
    }
}

void ExamShimerLoading::showEvent(QShowEvent *event)
{
    m_tick.start();
    QWidget::showEvent(event);
}

void ExamShimerLoading::hideEvent(QHideEvent *event)
{
    m_tick.stop();
    QWidget::hideEvent(event);
}
