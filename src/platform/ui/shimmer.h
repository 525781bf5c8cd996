#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QGraphicsEffect>
#include <QTimer>

#include <optional>

// A loading shimmer: whatever the widget it is set on paints (its opaque
// parts, such as placeholder tiles) is drawn instead as a band of light that
// sweeps across from the base colour to the highlight colour and back. The
// widget's transparent parts stay transparent, so any placeholder layout can
// shimmer.
class Shimmer final : public QGraphicsEffect {
    Q_OBJECT

public:
    static constexpr int PeriodMs = 1500;

    explicit Shimmer(QColor baseColor = QColor(0x9e, 0x9e, 0x9e), QColor highlightColor = QColor(0xe0, 0xe0, 0xe0),
                     QObject *parent = nullptr);

    QColor baseColor() const { return m_baseColor; }
    QColor highlightColor() const { return m_highlightColor; }

    // Where the band is, from 0 (off the left edge) to 1 (off the right
    // edge). Freezing it makes the picture repeatable, for screenshots.
    qreal progress() const;
    void freezeAt(qreal progress);

protected:
    void draw(QPainter *painter) override;

private:
    QColor m_baseColor;
    QColor m_highlightColor;
    QElapsedTimer m_clock;
    QTimer m_frames;
    std::optional<qreal> m_frozen;
};
