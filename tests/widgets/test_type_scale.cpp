#include "app_window.h"
#include "platform/process_services.h"
#include "platform/ui/type_scale.h"
#include "support/screen_gallery.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

// The texts the design sizes, on the screens that show them, and their
// sizes in pixels at the stock desktop font.
struct SizedText {
    const char *widget;
    int pixels;
};

const QList<std::pair<QString, QList<SizedText>>> SizedTexts{
    {QStringLiteral("exam-page"),
     {{"questionDescription", 18},
      {"answerField", 16},
      {"questionTitle", 20},
      {"examTitle", 18},
      {"examTimeText", 16}}},
    {QStringLiteral("class-list"), {{"appBarTitle", 20}, {"classListItemCode", 18}}},
    {QStringLiteral("login"), {{"welcomeText", 34}}},
};

QFont scaledFont(const QFont &font, qreal by)
{
    QFont scaled = font;
    if (font.pixelSize() > 0)
        scaled.setPixelSize(qRound(font.pixelSize() * by));
    else
        scaled.setPointSizeF(font.pointSizeF() * by);
    return scaled;
}

// The pixel size of the visible widget named name in window.
int pixelSizeOf(const QWidget *window, const QString &name)
{
    for (const QWidget *widget : window->findChildren<QWidget *>(name)) {
        if (widget->isVisible())
            return widget->font().pixelSize();
    }
    return -1;
}

} // namespace

class TestTypeScale final : public QObject {
    Q_OBJECT

    ProcessServices m_services;
    QFont m_stockFont;

private Q_SLOTS:
    void initTestCase() { m_stockFont = QApplication::font(); }
    void cleanup() { QApplication::setFont(m_stockFont); }

    void scalesWithTheDesktopFont_data()
    {
        QTest::addColumn<qreal>("size");
        QTest::addColumn<qreal>("fontPixels");
        QTest::addColumn<int>("scaled");
        QTest::newRow("stock font: as given") << 18.0 << 12.0 << 18;
        QTest::newRow("twice the font: twice the size") << 18.0 << 24.0 << 36;
        QTest::newRow("a larger desktop font, 11 pt") << 16.0 << 14.667 << 20;
        QTest::newRow("a smaller one, rounded") << 20.0 << 10.0 << 17;
        QTest::newRow("never below a pixel") << 1.0 << 1.0 << 1;
        QTest::newRow("no font size known: as given") << 20.0 << 0.0 << 20;
    }

    void scalesWithTheDesktopFont()
    {
        QFETCH(qreal, size);
        QFETCH(qreal, fontPixels);
        QFETCH(int, scaled);
        QCOMPARE(TypeScale::scaled(size, fontPixels), scaled);
    }

    void aDoubledFontDoublesTheTexts_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("changedWhileShown");
        for (const auto &[entry, texts] : SizedTexts) {
            QTest::addRow("%s, built with it", qPrintable(entry)) << entry << false;
            QTest::addRow("%s, changed while shown", qPrintable(entry)) << entry << true;
        }
    }

    // The question, the answer, the titles and the countdown are sized from
    // the desktop's font: at the stock font as the design gives them, at
    // twice the font twice as large, whether the screen was built with it
    // or the desktop changed it while the screen showed.
    void aDoubledFontDoublesTheTexts()
    {
        QFETCH(QString, entry);
        QFETCH(bool, changedWhileShown);
        QList<SizedText> texts;
        for (const auto &[name, sized] : SizedTexts) {
            if (name == entry)
                texts = sized;
        }

        if (!changedWhileShown)
            QApplication::setFont(scaledFont(m_stockFont, 2));
        ScreenGallery gallery;
        AppWindow window(m_services);
        window.resize(1366, 768);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY2(gallery.show(entry, &window), qPrintable(gallery.error()));
        if (changedWhileShown) {
            for (const SizedText &text : texts)
                QTRY_COMPARE(pixelSizeOf(&window, QString::fromLatin1(text.widget)), text.pixels);
            QApplication::setFont(scaledFont(m_stockFont, 2));
        }
        for (const SizedText &text : texts)
            QTRY_COMPARE(pixelSizeOf(&window, QString::fromLatin1(text.widget)), 2 * text.pixels);
    }
};

QTEST_MAIN(TestTypeScale)
#include "test_type_scale.moc"
