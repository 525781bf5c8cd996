// Draws the Veltra logo: a rounded blue square with a white "V" and a white
// badge holding a check mark. Everything is plain geometry, so the output is
// the same on every machine.
//
//   make_logo OUTPUT.png      the 512-pixel logo that the app shows
//   make_logo --icons DIR     the desktop icons: DIR/<N>x<N>/apps/veltra.png at
//                             the usual sizes and DIR/scalable/apps/veltra.svg,
//                             drawn from the same geometry
//   make_logo --sizes LOGO    next to LOGO (the 512-pixel logo), the sizes the
//                             login screen shows, scaled from it as the app
//                             would scale it: LOGO_<N>.png for 100, 200 and 400
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <cstdio>

namespace {

// The geometry, on a 512 by 512 canvas.
constexpr int Size = 512;
const QRectF Tile(16, 16, Size - 32, Size - 32);
constexpr qreal TileRadius = 104;
const QColor BlueTop(0x2f, 0x7c, 0xf6);
const QColor BlueBottom(0x14, 0x4a, 0xc4);
const QColor CheckBlue(0x1d, 0x5f, 0xdc);
// The "V": two strokes meeting low in the middle, the right one longer.
const QPointF Vee[] = {{120, 128}, {236, 372}, {368, 112}};
constexpr qreal VeeWidth = 64;
// The badge, cut out of the tile's blue with a ring so it reads against the V.
const QPointF BadgeCentre(372, 368);
constexpr qreal RingRadius = 86;
constexpr qreal BadgeRadius = 70;
const QPointF Check[] = {BadgeCentre + QPointF(-36, 2), BadgeCentre + QPointF(-10, 28), BadgeCentre + QPointF(38, -24)};
constexpr qreal CheckWidth = 20;

constexpr int IconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

QPainterPath roundStroke(const QPointF (&points)[3], qreal width)
{
    QPainterPath line;
    line.moveTo(points[0]);
    line.lineTo(points[1]);
    line.lineTo(points[2]);
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(line);
}

// The logo at size by size pixels, drawn at that size rather than scaled down.
QImage drawLogo(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(qreal(size) / Size, qreal(size) / Size);
    painter.setPen(Qt::NoPen);

    QLinearGradient blue(Tile.topLeft(), Tile.bottomRight());
    blue.setColorAt(0, BlueTop);
    blue.setColorAt(1, BlueBottom);
    painter.setBrush(blue);
    painter.drawRoundedRect(Tile, TileRadius, TileRadius);

    painter.setBrush(Qt::white);
    painter.drawPath(roundStroke(Vee, VeeWidth));

    painter.setBrush(blue);
    painter.drawEllipse(BadgeCentre, RingRadius, RingRadius);
    painter.setBrush(Qt::white);
    painter.drawEllipse(BadgeCentre, BadgeRadius, BadgeRadius);

    painter.setBrush(CheckBlue);
    painter.drawPath(roundStroke(Check, CheckWidth));
    painter.end();
    return image;
}

QString points(const QPointF (&line)[3])
{
    QString text;
    for (const QPointF &point : line)
        text += QString::number(point.x()) + u',' + QString::number(point.y()) + u' ';
    return text.trimmed();
}

// The same drawing as SVG, element for element.
QString drawLogoSvg()
{
    const QString svg = QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">\n"
        "  <defs>\n"
        "    <linearGradient id=\"blue\" gradientUnits=\"userSpaceOnUse\" x1=\"%2\" y1=\"%3\" x2=\"%4\" y2=\"%5\">\n"
        "      <stop offset=\"0\" stop-color=\"%6\"/>\n"
        "      <stop offset=\"1\" stop-color=\"%7\"/>\n"
        "    </linearGradient>\n"
        "  </defs>\n"
        "  <rect x=\"%2\" y=\"%3\" width=\"%8\" height=\"%9\" rx=\"%10\" fill=\"url(#blue)\"/>\n"
        "  <polyline points=\"%11\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"%12\" "
        "stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n"
        "  <circle cx=\"%13\" cy=\"%14\" r=\"%15\" fill=\"url(#blue)\"/>\n"
        "  <circle cx=\"%13\" cy=\"%14\" r=\"%16\" fill=\"#ffffff\"/>\n"
        "  <polyline points=\"%17\" fill=\"none\" stroke=\"%18\" stroke-width=\"%19\" "
        "stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n"
        "</svg>\n");
    return svg.arg(Size)
        .arg(Tile.left())
        .arg(Tile.top())
        .arg(Tile.right())
        .arg(Tile.bottom())
        .arg(BlueTop.name(), BlueBottom.name())
        .arg(Tile.width())
        .arg(Tile.height())
        .arg(TileRadius)
        .arg(points(Vee))
        .arg(VeeWidth)
        .arg(BadgeCentre.x())
        .arg(BadgeCentre.y())
        .arg(RingRadius)
        .arg(BadgeRadius)
        .arg(points(Check), CheckBlue.name())
        .arg(CheckWidth);
}

bool writeIcons(const QString &directory)
{
    for (const int size : IconSizes) {
        const QString folder = directory + QStringLiteral("/%1x%1/apps").arg(size);
        if (!QDir().mkpath(folder) || !drawLogo(size).save(folder + QStringLiteral("/veltra.png"), "PNG"))
            return false;
    }
    const QString folder = directory + QStringLiteral("/scalable/apps");
    QFile svg(folder + QStringLiteral("/veltra.svg"));
    return QDir().mkpath(folder) && svg.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && svg.write(drawLogoSvg().toUtf8()) > 0;
}

} // namespace

// The login screen's logo at 100 and 200 pixels, and 200 at twice the
// pixels, scaled from the logo file as the screen would scale it itself.
bool writeSizes(const QString &logoPath)
{
    const QImage logo(logoPath, "PNG");
    if (logo.isNull())
        return false;
    QString stem = logoPath;
    stem.chop(4); // ".png"
    for (const int pixels : {100, 200, 400}) {
        const QImage scaled = logo.scaled(QSize(pixels, pixels), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (!scaled.save(stem + QStringLiteral("_%1.png").arg(pixels), "PNG"))
            return false;
    }
    return true;
}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("--icons")) {
        if (!writeIcons(arguments[2])) {
            std::fprintf(stderr, "cannot write the icons into %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("--sizes")) {
        if (!writeSizes(arguments[2])) {
            std::fprintf(stderr, "cannot write the sizes of %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (arguments.size() != 2) {
        std::fprintf(stderr,
                     "usage: make_logo OUTPUT.png | make_logo --icons DIRECTORY | make_logo --sizes LOGO.png\n");
        return 2;
    }
    if (!drawLogo(Size).save(arguments[1], "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
