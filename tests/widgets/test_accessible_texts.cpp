// What a screen reader reads of each screen and dialog is plain text: no
// markup in any name or description (a tooltip given as rich text becomes
// its widget's description, and Orca reads "<p>" and "&amp;" as written).
#include "app_window.h"
#include "platform/process_services.h"
#include "support/screen_gallery.h"

#include <QAccessible>
#include <QRegularExpression>
#include <QTest>

namespace {

// A tag or an entity, as markup leaves them in a text.
const QRegularExpression Markup(QStringLiteral(R"(<\s*/?\s*[A-Za-z][^>]*>|&(amp|lt|gt|quot|nbsp|#\d+);)"));

QStringList markedUpTexts(QWidget *window)
{
    QStringList found;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisible())
            continue;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        if (!accessible)
            continue;
        for (const auto kind : {QAccessible::Name, QAccessible::Description}) {
            const QString text = accessible->text(kind);
            if (Markup.match(text).hasMatch())
                found << widget->objectName() + QStringLiteral(": ") + text;
        }
    }
    return found;
}

} // namespace

class TestAccessibleTexts final : public QObject {
    Q_OBJECT

    ProcessServices m_services; // the HTTP client and the window manager, as start-up owns them

private Q_SLOTS:
    void noMarkupIsRead_data()
    {
        QTest::addColumn<QString>("entry");
        for (const QString &entry : ScreenGallery::names())
            QTest::newRow(qPrintable(entry)) << entry;
    }

    void noMarkupIsRead()
    {
        QFETCH(QString, entry);
        ScreenGallery gallery;
        AppWindow window(m_services);
        window.resize(1366, 768);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY2(gallery.show(entry, &window), qPrintable(gallery.error()));
        const QStringList found = markedUpTexts(&window);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }
};

QTEST_MAIN(TestAccessibleTexts)
#include "test_accessible_texts.moc"
