/*
 * Checks what the app draws with against fixed expectations: the logo held as a resource, its
 * ready-made sizes, the shared border and corner values, the painted edge of a card and the icon
 * outlines. The checks work on pixels and geometry, so a wrong asset or constant shows up without
 * a person looking at a screen. Two of them are table-driven: a slot ending in _data supplies
 * rows, and its partner runs once per row. Each slot builds the widgets and images it inspects.
 */
#include "platform/ui/app_icons.h"
#include "screens/login/components/logo_widget.h"
#include "widgets/app_config.h"
#include "widgets/app_style.h"

#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QTest>

// Makes the enum known to Qt's meta-type system, which addColumn and QFETCH go through when a
// glyph is a column of a data table.
Q_DECLARE_METATYPE(IconGlyph)

class TestAppAssets final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theLogoIsCompiledIn()
    {
        const QImage logo(QStringLiteral(":/assets/images/veltra_blue.png"));
        QVERIFY(!logo.isNull());
        QCOMPARE(logo.size(), QSize(512, 512));
        QVERIFY(logo.hasAlphaChannel());
        // Corners are clear, the tile is blue.
        QCOMPARE(logo.pixelColor(0, 0).alpha(), 0);
        // Halfway down the 512 pixel height and 40 in from the left, so the sample lands on the
        // tile and not in a clear corner.
        const QColor tile = logo.pixelColor(40, 256);
        QVERIFY(tile.blue() > tile.red() + 100);
    }

    // The login screen's sizes are made from the logo ahead of time; they must
    // stay exactly what scaling the logo gives (remake them with
    // tools/make_logo --sizes after the logo changes).
    void readyMadeLogoSizesAreTheLogoScaled_data()
    {
        QTest::addColumn<int>("pixels");
        QTest::newRow("small") << 100;
        QTest::newRow("large") << 200;
        QTest::newRow("large, twice the pixels") << 400;
    }

    void readyMadeLogoSizesAreTheLogoScaled()
    {
        QFETCH(int, pixels);
        const QImage readyMade(QStringLiteral(":/assets/images/veltra_blue_%1.png").arg(pixels));
        // A resource that is missing loads as a null image; stopping here tells that apart from a
        // difference in pixels.
        QVERIFY(!readyMade.isNull());
        const QImage scaled = QImage(QStringLiteral(":/assets/images/veltra_blue.png"))
                                  .scaled(QSize(pixels, pixels), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // As the screen's pixmap holds them.
        QCOMPARE(readyMade.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 scaled.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        // No conversion this time: QImage equality covers the format as well as the pixels.
        QCOMPARE(LogoWidget::logoImage(pixels), readyMade);
    }

    void theBorderRadiusIsFourOnEveryCorner()
    {
        const BorderRadius &radius = AppConfig::defaultBorderRadius();
        QCOMPARE(&radius, &AppConfig::defaultBorderRadius()); // made once
        QCOMPARE(radius.topLeft, 4.0);
        QCOMPARE(radius.topRight, 4.0);
        QCOMPARE(radius.bottomRight, 4.0);
        QCOMPARE(radius.bottomLeft, 4.0);
        // Rounding takes area away from the corners but leaves the straight sides on the edges, so
        // the bounds stay those of the full rectangle.
        QCOMPARE(radius.path(QRectF(0, 0, 40, 20)).boundingRect(), QRectF(0, 0, 40, 20));
    }

    void theBorderIsHalfOpaqueStandardGrey()
    {
        const Border &border = AppConfig::defaultBorder();
        QCOMPARE(&border, &AppConfig::defaultBorder());
        // rgb() leaves the alpha out, so the colour and its opacity are checked separately.
        QCOMPARE(border.color.rgb(), QColor(Qt::gray).rgb());
        // QColor keeps its channels as integers, so 0.5 may come back slightly off; with eight
        // bits, 128 / 255 is about 0.502.
        QVERIFY(qAbs(border.color.alphaF() - 0.5) < 0.01);
        QCOMPARE(border.width, 1.0);
        QCOMPARE(border.style, Qt::SolidLine);
        QCOMPARE(border.pen().color(), border.color);
    }

    void aCardsBorderPaintsHalfOpaqueGrey()
    {
        AppStyle::apply();
        QFrame card;
        card.setObjectName(QStringLiteral("examListCard"));
        // The half-opaque border blends with what lies under it, so the card gets a known white
        // background to make the result predictable.
        QPalette white = card.palette();
        white.setColor(QPalette::Window, Qt::white);
        card.setPalette(white);
        card.setAutoFillBackground(true);
        card.resize(40, 40);
        const QImage image = card.grab().toImage();
        // Grey at half strength over white on the edge, inside only white.
        const QColor edge = image.pixelColor(20, 0);
        // Qt::gray has a red of 160, so half of it over white gives (255 + 160) / 2 = 207 in
        // integer division; 205 to 209 pass, which allows for rounding in the blend.
        QVERIFY2(qAbs(edge.red() - (255 + 160) / 2) <= 2, qPrintable(edge.name()));
        QCOMPARE(image.pixelColor(20, 1), QColor(Qt::white));
        // A border of one pixel on each side leaves 38 of the 40 pixels, starting at (1, 1).
        QCOMPARE(card.contentsRect(), QRect(1, 1, 38, 38));
    }

    void everyIconIsDrawnInsideItsGrid_data()
    {
        QTest::addColumn<IconGlyph>("glyph");
        QTest::newRow("close") << IconGlyph::Close;
        QTest::newRow("arrow back") << IconGlyph::ArrowBack;
        QTest::newRow("error outline") << IconGlyph::ErrorOutline;
        QTest::newRow("error") << IconGlyph::Error;
        QTest::newRow("check circle") << IconGlyph::CheckCircle;
        QTest::newRow("person") << IconGlyph::Person;
        QTest::newRow("lock") << IconGlyph::Lock;
        QTest::newRow("visibility") << IconGlyph::Visibility;
        QTest::newRow("visibility off") << IconGlyph::VisibilityOff;
        QTest::newRow("arrow forward") << IconGlyph::ArrowForward;
        QTest::newRow("check") << IconGlyph::Check;
        QTest::newRow("warning") << IconGlyph::Warning;
        QTest::newRow("timer") << IconGlyph::Timer;
        QTest::newRow("list") << IconGlyph::List;
        QTest::newRow("star outline") << IconGlyph::StarOutline;
        QTest::newRow("send") << IconGlyph::Send;
        QTest::newRow("bookmark outline") << IconGlyph::BookmarkOutline;
        QTest::newRow("more vert") << IconGlyph::MoreVert;
        QTest::newRow("clock") << IconGlyph::Clock;
    }

    void everyIconIsDrawnInsideItsGrid()
    {
        QFETCH(IconGlyph, glyph);
        const QPainterPath shape = AppIcons::shape(glyph);
        QVERIFY(!shape.isEmpty());
        QVERIFY(QRectF(0, 0, 24, 24).contains(shape.boundingRect()));
        // Twice the 24 unit grid, so one grid unit covers two pixels each way.
        const QImage image = AppIcons::icon(glyph, Qt::black).pixmap(48, 48).toImage();
        QCOMPARE(image.size(), QSize(48, 48));
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += image.pixelColor(x, y).alpha() > 128 ? 1 : 0;
        // 48 * 48 / 20 is 115 in integer division, so at least 116 of the 2304 pixels must be more
        // than half opaque. An icon that paints nothing or only a faint trace fails here even if
        // its outline is fine.
        QVERIFY(inked > 48 * 48 / 20);
    }
};

QTEST_MAIN(TestAppAssets)
#include "test_app_assets.moc"
