// Draws the Veltra logo: a rounded blue square with a white "V" and a white
// badge holding a check mark. Everything is plain geometry, so the output is
// the same on every machine.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <cstdio>

namespace {

constexpr int Size = 512;

QPainterPath roundStroke(const QPainterPath &line, qreal width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(line);
}

QImage drawLogo()
{
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    // The tile.
    const QRectF tile(16, 16, Size - 32, Size - 32);
    QLinearGradient blue(tile.topLeft(), tile.bottomRight());
    blue.setColorAt(0, QColor(0x2f, 0x7c, 0xf6));
    blue.setColorAt(1, QColor(0x14, 0x4a, 0xc4));
    painter.setBrush(blue);
    painter.drawRoundedRect(tile, 104, 104);

    // The "V": two strokes meeting low in the middle, the right one longer.
    QPainterPath vee;
    vee.moveTo(120, 128);
    vee.lineTo(236, 372);
    vee.lineTo(368, 112);
    painter.setBrush(Qt::white);
    painter.drawPath(roundStroke(vee, 64));

    // The badge, cut out of the tile's blue with a ring so it reads against the V.
    const QPointF badgeCentre(372, 368);
    painter.setBrush(blue);
    painter.drawEllipse(badgeCentre, 86, 86);
    painter.setBrush(Qt::white);
    painter.drawEllipse(badgeCentre, 70, 70);

    QPainterPath check;
    check.moveTo(badgeCentre + QPointF(-36, 2));
    check.lineTo(badgeCentre + QPointF(-10, 28));
    check.lineTo(badgeCentre + QPointF(38, -24));
    painter.setBrush(QColor(0x1d, 0x5f, 0xdc));
    painter.drawPath(roundStroke(check, 20));
    painter.end();
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_logo OUTPUT.png\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    if (!drawLogo().save(output, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
