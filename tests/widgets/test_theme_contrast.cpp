/*
 * Checks that the app's colours stand far enough apart under a light, a dark and a high-contrast
 * desktop palette. It works at two levels: the colour pairs the theme reports are measured
 * directly, and real screens are shown in an AppWindow, grabbed as images and measured pixel by
 * pixel. Each desktop palette first goes through AppStyle::paletteFor. The painted tests install
 * the result on the whole application before they build a window, so the stock palette is saved
 * before the first test and put back after each one.
 */
#include "app_window.h"
#include "platform/process_services.h"
#include "platform/ui/contrast.h"
#include "platform/ui/raised_button.h"
#include "support/palettes.h"
#include "support/screen_gallery.h"
#include "widgets/app_style.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

Q_DECLARE_METATYPE(QPalette)

namespace {

double required(Theme::Need need)
{
    switch (need) {
    case Theme::Need::Text:
        return Contrast::ForText;
    case Theme::Need::LargeText:
        return Contrast::ForLargeText;
    case Theme::Need::NonText:
        return Contrast::ForNonText;
    }
    // The switch has no default, so a compiler can warn when Need gains a value. A value that
    // matches no case is held to the limit for ordinary text.
    return Contrast::ForText;
}

// The desktop palettes: the stock light one Qt gives, a dark one and a
// high-contrast inverse one.
QList<std::pair<QString, QPalette>> desktopPalettes(const QPalette &stock)
{
    // The names become row tags in the tests, so a failure tells which palette it happened under.
    return {{QStringLiteral("light"), stock},
            {QStringLiteral("dark"), Palettes::dark()},
            {QStringLiteral("high-contrast"), Palettes::highContrastInverse()}};
}

// The best contrast any pixel of area in image has against background:
// what drawn text or a drawn mark reaches at its core.
double strongestContrast(const QImage &image, const QRect &area, const QColor &background)
{
    // 1 is the lowest ratio there is, that of two equal colours. An area wholly outside the image
    // leaves the loops without a pixel and returns 1, which fails the limits instead of passing
    // unnoticed.
    double best = 1;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            best = std::max(best, Contrast::ratio(image.pixelColor(x, y), background));
    }
    return best;
}

// On a screen with scale 2 a 200 by 40 widget grabs as 400 by 80 pixels. Scaling back to the
// widget's size lets callers use widget coordinates as pixel positions. The default fast
// transformation picks pixels without blending them, so full-strength colours survive.
QImage grabbed(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    // One image pixel a widget pixel, whatever the scale.
    return image.scaled(widget->size());
}

} // namespace

class TestThemeContrast final : public QObject {
    Q_OBJECT

    ProcessServices m_services;
    // Taken in initTestCase, before a test has replaced the application's palette, and used as the
    // "light" row.
    QPalette m_stock;

private Q_SLOTS:
    void initTestCase() { m_stock = QApplication::palette(); }
    // Runs after each data row, also when the row failed, so a dark palette does not leak into the
    // next one.
    void cleanup() { QApplication::setPalette(m_stock); }

    void measuresAsWcagDoes_data()
    {
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<double>("ratio");
        // WCAG divides the lighter luminance plus 0.05 by the darker plus 0.05: 1.05 / 0.05 = 21
        // for black and white, and 1.05 / 1.05 = 1 for equal colours.
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("white on white") << QColor(Qt::white) << QColor(Qt::white) << 1.0;
        QTest::newRow("#777 on white, just short of 4.5") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
        QTest::newRow("white on the design's blue") << QColor(Qt::white) << QColor(0x21, 0x96, 0xf3) << 3.12;
        QTest::newRow("either way round") << QColor(0x21, 0x96, 0xf3) << QColor(Qt::white) << 3.12;
        QTest::newRow("white on blue 700") << QColor(Qt::white) << QColor(0x19, 0x76, 0xd2) << 4.60;
    }

    void measuresAsWcagDoes()
    {
        QFETCH(QColor, foreground);
        QFETCH(QColor, background);
        QFETCH(double, ratio);
        // Compares whole hundredths, the precision of the table: a computed 4.478 and the expected
        // 4.48 both become 448.
        QCOMPARE(qRound(Contrast::ratio(foreground, background) * 100), qRound(ratio * 100));
    }

    void composesAlpha()
    {
        QColor halfBlack(Qt::black);
        halfBlack.setAlphaF(0.5f);
        const QColor grey = Contrast::over(halfBlack, Qt::white);
        // Half of 255 is 127.5, so the result may round to either side.
        QVERIFY(qAbs(grey.red() - 128) <= 1);
        QCOMPARE(grey.alpha(), 255);
        // An opaque colour hides what lies beneath it and must come back unchanged.
        QCOMPARE(Contrast::over(QColor(Qt::red), Qt::white), QColor(Qt::red));
    }

    void everyPairReads_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<double>("least");
        for (const auto &[name, desktop] : desktopPalettes(m_stock)) {
            const QPalette palette = AppStyle::paletteFor(desktop);
            for (const Theme::ColourPair &pair : Theme::colourPairs(palette)) {
                // One row for each pair and palette, so a weak pair does not hide the ones after
                // it.
                QTest::addRow("%s: %s", qPrintable(name), qPrintable(pair.what))
                    << pair.what << pair.foreground << pair.background << required(pair.need);
            }
        }
    }

    // Every text and control part the app colours reads on what it is drawn
    // on: 4.5:1 for text, 3:1 for large text and the parts of controls, in
    // the default look and under a dark and a high-contrast palette.
    void everyPairReads()
    {
        QFETCH(QString, what);
        QFETCH(QColor, foreground);
        QFETCH(QColor, background);
        QFETCH(double, least);
        // A ratio between translucent colours says nothing about what is seen, so both must
        // already be composed to opaque ones.
        QCOMPARE(foreground.alpha(), 255);
        QCOMPARE(background.alpha(), 255);
        const double ratio = Contrast::ratio(foreground, background);
        QVERIFY2(ratio >= least, qPrintable(QStringLiteral("%1: %2 on %3 is %4:1, needs %5:1")
                                                .arg(what, foreground.name(), background.name())
                                                .arg(ratio, 0, 'f', 2)
                                                .arg(least)));
    }

    void drawnTextsRead_data()
    {
        QTest::addColumn<QPalette>("desktop");
        for (const auto &[name, desktop] : desktopPalettes(m_stock))
            QTest::newRow(qPrintable(name)) << desktop;
    }

    // As painted: the typed text of the sign-in fields and of the answer,
    // "Welcome to Veltra!", the check box and "Submitted" stand out from
    // what they are drawn on, under each palette.
    void drawnTextsRead()
    {
        QFETCH(QPalette, desktop);
        // Set before the window exists, so its widgets are built and polished with this palette.
        QApplication::setPalette(AppStyle::paletteFor(desktop));
        const QPalette palette = QApplication::palette();

        ScreenGallery gallery;
        AppWindow window(m_services);
        window.resize(1366, 768);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY2(gallery.show(QStringLiteral("login"), &window), qPrintable(gallery.error()));

        QStringList weak;
        // Collects failures instead of stopping at the first, so one run lists each weak text. The
        // list is tested at the end; a new check has to come before that.
        const auto check = [&weak](const QString &what, double ratio, double least) {
            if (ratio < least)
                weak << QStringLiteral("%1: %2:1").arg(what).arg(ratio, 0, 'f', 2);
        };
        for (QLineEdit *field : window.findChildren<QLineEdit *>()) {
            if (!field->isVisible())
                continue;
            // A password field would otherwise paint its mask characters rather than the typed
            // letters.
            field->setEchoMode(QLineEdit::Normal);
            field->setText(QStringLiteral("WWWW"));
            field->setCursorPosition(0);
            const QImage image = grabbed(field);
            // The field's own surface, above the text, inside its edge.
            const QColor surface = image.pixelColor(image.width() / 2, 4);
            // Four pixels are cut from each side so that the field's edge is not mistaken for
            // text.
            check(field->accessibleName() + QStringLiteral(" typed text"),
                  strongestContrast(image, image.rect().adjusted(4, 4, -4, -4), surface), Contrast::ForText);
            // Measures the palette's text colour against the sampled surface, which does not
            // depend on how the letters were rendered.
            check(field->accessibleName() + QStringLiteral(" surface"),
                  Contrast::ratio(surface, palette.color(QPalette::Text)), Contrast::ForText);
        }
        auto *welcome = window.findChild<QLabel *>(QStringLiteral("welcomeText"));
        QVERIFY(welcome && welcome->isVisible());
        check(QStringLiteral("\"Welcome to Veltra!\""),
              strongestContrast(grabbed(welcome), welcome->rect(), window.palette().color(QPalette::Window)),
              Contrast::ForLargeText);
        auto *box = window.findChild<QCheckBox *>();
        QVERIFY(box && box->isVisible());
        box->setChecked(true);
        // Looks at the square at the left end, as wide as the widget is tall, so that the label
        // beside the mark does not raise the result.
        check(QStringLiteral("\"Remember me\" box"),
              strongestContrast(grabbed(box), QRect(0, 0, box->height(), box->height()),
                                window.palette().color(QPalette::Window)),
              Contrast::ForNonText);

        // "Submitted", as an exam card shows it.
        QPushButton *submitted = createRaisedButton(QStringLiteral("Submitted"), &window);
        submitted->setEnabled(false);
        submitted->adjustSize();
        submitted->show();
        const QImage button = grabbed(submitted);
        // Three pixels in from the left at half height, on the button's face beside its centred
        // label.
        const QColor fill = button.pixelColor(3, button.height() / 2);
        check(QStringLiteral("\"Submitted\""), strongestContrast(button, button.rect().adjusted(4, 4, -4, -4), fill),
              Contrast::ForNonText);

        QVERIFY2(weak.isEmpty(), qPrintable(weak.join(u'\n')));
    }

    // The answer as a student types it, under each palette.
    void theAnswerReads_data() { drawnTextsRead_data(); }

    void theAnswerReads()
    {
        QFETCH(QPalette, desktop);
        QApplication::setPalette(AppStyle::paletteFor(desktop));

        ScreenGallery gallery;
        AppWindow window(m_services);
        window.resize(1366, 768);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY2(gallery.show(QStringLiteral("exam-page"), &window), qPrintable(gallery.error()));
        QPlainTextEdit *answer = nullptr;
        // Several answer fields can exist in the window at once, so the search goes on until it
        // meets one that is visible.
        const auto shownAnswer = [&window] {
            for (QPlainTextEdit *field : window.findChildren<QPlainTextEdit *>(QStringLiteral("answerField"))) {
                if (field->isVisible())
                    return field;
            }
            // The cast gives both returns the same type, which the lambda's deduced return type
            // requires.
            return static_cast<QPlainTextEdit *>(nullptr);
        };
        // Tries again while events are processed, because the field may become visible after show
        // has returned. The assignment is part of the condition, so answer holds the field found
        // by the successful try.
        QTRY_VERIFY((answer = shownAnswer()));
        const QImage image = grabbed(answer->viewport());
        // Samples the corner furthest from where left-to-right text begins. A viewport painted in
        // one flat colour would score 1 and fail below.
        const QColor surface = image.pixelColor(image.width() - 4, image.height() - 4);
        const double ratio = strongestContrast(image, image.rect(), surface);
        QVERIFY2(ratio >= Contrast::ForText, qPrintable(QStringLiteral("the answer: %1:1").arg(ratio)));
    }
};

QTEST_MAIN(TestThemeContrast)
#include "test_theme_contrast.moc"
