#include "app_window.h"
#include "platform/process_services.h"
#include "platform/ui/modal_dialog.h"
#include "screens/exam_form/components/exam_form_buttons.h"
#include "screens/exam_form/components/exam_form_item_widget.h"
#include "screens/exam_form/exam_form_screen.h"
#include "support/exam_screen_parts.h"
#include "support/screen_gallery.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

namespace {

// The screens students sit at, in device pixels; VELTRA_SCREEN_SIZES
// ("1366x768,1920x1080") picks some of them.
QList<QSize> screenSizes()
{
    QList<QSize> sizes{QSize(1280, 720), QSize(1366, 768), QSize(1920, 1080)};
    if (!qEnvironmentVariableIsSet("VELTRA_SCREEN_SIZES"))
        return sizes;
    sizes.clear();
    for (const QString &size : qEnvironmentVariable("VELTRA_SCREEN_SIZES").split(u',')) {
        const QStringList sides = size.split(u'x');
        if (sides.size() == 2)
            sizes << QSize(sides[0].toInt(), sides[1].toInt());
    }
    return sizes;
}

const QList<QSize> ScreenSizes = screenSizes();

// At a text scale (QT_SCALE_FACTOR) the window covers the same screen with
// fewer logical pixels: 1366x768 at 1.5 is a 911x512 window.
QSize windowSizeFor(QSize screen)
{
    const double scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                             ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                             : 1.0;
    return QSize(qRound(screen.width() / scale), qRound(screen.height() / scale));
}

QString nameOf(const QWidget *widget, const QString &text)
{
    const QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                        : widget->objectName();
    QString shown = text.simplified();
    if (shown.size() > 48)
        shown = shown.left(45) + QStringLiteral("...");
    return QStringLiteral("%1 \"%2\"").arg(name, shown);
}

QString sizeText(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// Where a label's text does not fit its contents rectangle. A word-wrapped
// label wraps at words within its width; any other keeps its lines whole.
std::optional<QString> labelCut(const QLabel *label)
{
    const QString text = label->text();
    if (text.isEmpty() || label->property("elidesByDesign").toBool())
        return std::nullopt;
    if (label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return std::nullopt; // none of ours; measured by its document, not by lines
    const int margin = label->margin();
    const QRect area = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
    const QRect needed = label->fontMetrics().boundingRect(area, flags, text);
    if (needed.width() <= area.width() && needed.height() <= area.height())
        return std::nullopt;
    return QStringLiteral("%1 needs %2, has %3")
        .arg(nameOf(label, text), sizeText(needed.size()), sizeText(area.size()));
}

// Where a button's text (and icon) is wider or taller than the button.
std::optional<QString> buttonCut(const QPushButton *button)
{
    QString text = button->text();
    // "&&" shows one ampersand; a single one marks a shortcut and is not drawn.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
    if (text.isEmpty())
        return std::nullopt;
    const QFontMetrics metrics = button->fontMetrics();
    int width = metrics.horizontalAdvance(text);
    if (!button->icon().isNull())
        width += button->iconSize().width() + 4;
    const QSize needed(width, metrics.height());
    const QRect area = button->contentsRect();
    if (needed.width() <= area.width() && needed.height() <= area.height())
        return std::nullopt;
    return QStringLiteral("%1 needs %2, has %3").arg(nameOf(button, text), sizeText(needed), sizeText(area.size()));
}

// Where widget lies (partly) outside what the window shows of it: outside
// one of its parents, up to the window. What a scroll area holds may lie
// beyond its viewport, which scrolls to it, unless strict.
std::optional<QString> outOfView(const QWidget *widget, const QWidget *window, bool strict = false)
{
    QRect rect = widget->rect();
    const QWidget *child = widget;
    for (const QWidget *parent = widget->parentWidget(); parent && child != window;
         child = parent, parent = parent->parentWidget()) {
        rect.translate(child->pos());
        const auto *scrollArea = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget());
        if (!strict && scrollArea && scrollArea->viewport() == parent) {
            // The scrolled content: it can be brought into view.
            rect = parent->rect();
            continue;
        }
        if (!parent->rect().contains(rect)) {
            return QStringLiteral("%1 at %2,%3 %4 lies outside %5 (%6)")
                .arg(nameOf(widget, {}))
                .arg(rect.x())
                .arg(rect.y())
                .arg(sizeText(rect.size()), nameOf(parent, {}), sizeText(parent->size()));
        }
    }
    return std::nullopt;
}

// Where widget runs off what the window shows: past the edge of one of its
// parents, up to the window. What a scroll area holds may lie beyond its
// viewport only the way it scrolls: a scroll area that cannot scroll
// sideways cuts what runs past its right edge.
std::optional<QString> offScreen(const QWidget *widget, const QWidget *window)
{
    QRect rect = widget->rect();
    const QWidget *child = widget;
    for (const QWidget *parent = widget->parentWidget(); parent && child != window;
         child = parent, parent = parent->parentWidget()) {
        rect.translate(child->pos());
        QRect allowed = parent->rect();
        const auto *scrollArea = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget());
        if (scrollArea && scrollArea->viewport() == parent) {
            if (scrollArea->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
                allowed.setTop(std::min(allowed.top(), rect.top()));
                allowed.setBottom(std::max(allowed.bottom(), rect.bottom()));
            }
            if (scrollArea->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
                allowed.setLeft(std::min(allowed.left(), rect.left()));
                allowed.setRight(std::max(allowed.right(), rect.right()));
            }
        }
        if (!allowed.contains(rect)) {
            return QStringLiteral("%1 at %2,%3 %4 runs off %5 (%6)")
                .arg(nameOf(widget, {}))
                .arg(rect.x())
                .arg(rect.y())
                .arg(sizeText(rect.size()), nameOf(parent, {}), sizeText(parent->size()));
        }
        // Seen from further up, only what this parent shows of it; scrolled
        // out of sight, it is where the scroll area can bring it.
        rect = rect.intersected(parent->rect());
        if (rect.isEmpty())
            return std::nullopt;
    }
    return std::nullopt;
}

// Every widget the student can see in window that runs off it.
QStringList widgetsOffScreen(const QWidget *window)
{
    QStringList problems;
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        // A scroll area's own bars and corner are its frame, not content.
        if (!widget->isVisible() || widget->isWindow() || qobject_cast<const QScrollBar *>(widget))
            continue;
        if (auto off = offScreen(widget, window))
            problems << *off;
    }
    return problems;
}

// Lets what putting an entry up set going (layouts, queued shows, a
// dialog fitting itself) run to its end: a few turns of the event loop.
void settle(QWidget *window)
{
    for (int turn = 0; turn < 3; ++turn) {
        bool turned = false;
        QTimer::singleShot(0, window, [&turned] { turned = true; });
        QVERIFY(QTest::qWaitFor([&turned] { return turned; }));
    }
}

// Every label and button the student can see in window whose text is cut
// or that lies out of reach.
QStringList cutTexts(const QWidget *window)
{
    QStringList problems;
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        if (auto cut = labelCut(label))
            problems << *cut;
        else if (auto outside = outOfView(label, window))
            problems << *outside;
    }
    for (const QPushButton *button : window->findChildren<QPushButton *>()) {
        if (!button->isVisible())
            continue;
        if (auto cut = buttonCut(button))
            problems << *cut;
        else if (auto outside = outOfView(button, window))
            problems << *outside;
    }
    return problems;
}

} // namespace

class TestTextFits final : public QObject {
    Q_OBJECT

    ProcessServices m_services; // the HTTP client and the window manager, as start-up owns them

private Q_SLOTS:
    void noTextIsCut_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QSize>("windowSize");
        for (const QString &entry : ScreenGallery::names()) {
            for (const QSize screen : ScreenSizes) {
                const QSize window = windowSizeFor(screen);
                QTest::addRow("%s at %dx%d", qPrintable(entry), window.width(), window.height()) << entry << window;
            }
        }
    }

    // Every text of every screen and dialog is shown whole (wrapped at words
    // where it wraps) and lies in the window or in a scroll area that
    // scrolls to it, at each screen size; nothing else runs off the screen,
    // and a dialog's focused field is in sight.
    void noTextIsCut()
    {
        QFETCH(QString, entry);
        QFETCH(QSize, windowSize);

        ScreenGallery gallery;
        AppWindow window(m_services);
        window.resize(windowSize);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY2(gallery.show(entry, &window), qPrintable(gallery.error()));
        settle(&window);
        // Nothing on it asks for more room than the screen has.
        QCOMPARE(window.size(), windowSize);

        QStringList problems;
        QTRY_VERIFY2_WITH_TIMEOUT((problems = cutTexts(&window)).isEmpty(), qPrintable(problems.join(u'\n')), 2000);
        // No widget runs past the window's edge or past a parent that cannot
        // scroll to it (at 200 % on 1366x768, a window of 683x384, too).
        QVERIFY2((problems = widgetsOffScreen(&window)).isEmpty(), qPrintable(problems.join(u'\n')));
        // Where a dialog is up, what takes the typing is where it can be seen.
        const QWidget *focused = QApplication::focusWidget();
        if (focused && ModalDialog::of(focused)) {
            const std::optional<QString> hidden = outOfView(focused, &window, /*strict=*/true);
            QVERIFY2(!hidden, qPrintable(hidden.value_or(QString())));
        }
    }

    void headingsKeepToOneLine_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QSize>("windowSize");
        const QList<std::pair<QString, QString>> headings{
            {QStringLiteral("login"), QStringLiteral("welcomeText")},
            {QStringLiteral("submit-confirmation"), QStringLiteral("alertDialogTitle")},
            {QStringLiteral("time-ran-out"), QStringLiteral("alertDialogTitle")},
            {QStringLiteral("excessive-focus-losses"), QStringLiteral("alertDialogTitle")},
        };
        for (const auto &[entry, heading] : headings) {
            for (const QSize screen : ScreenSizes) {
                const QSize window = windowSizeFor(screen);
                QTest::addRow("%s at %dx%d", qPrintable(entry), window.width(), window.height())
                    << entry << heading << window;
            }
        }
    }

    // A short heading is not wrapped into a narrow column while the window
    // has room for it on one line.
    void headingsKeepToOneLine()
    {
        QFETCH(QString, entry);
        QFETCH(QString, heading);
        QFETCH(QSize, windowSize);

        ScreenGallery gallery;
        AppWindow window(m_services);
        window.resize(windowSize);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY2(gallery.show(entry, &window), qPrintable(gallery.error()));
        settle(&window);

        const QLabel *label = nullptr;
        for (const QLabel *candidate : window.findChildren<QLabel *>(heading)) {
            if (candidate->isVisible())
                label = candidate;
        }
        QVERIFY(label);
        const QFontMetrics metrics = label->fontMetrics();
        const QRect drawn = metrics.boundingRect(label->contentsRect(), int(label->alignment()) | Qt::TextWordWrap,
                                                 label->text());
        QVERIFY2(drawn.height() < 2 * metrics.lineSpacing(),
                 qPrintable(QStringLiteral("\"%1\" takes %2 lines at width %3")
                                .arg(label->text())
                                .arg(drawn.height() / metrics.lineSpacing())
                                .arg(label->contentsRect().width())));
    }

    void theAnswerBoxAndItsButtonsStayInView_data()
    {
        QTest::addColumn<QSize>("windowSize");
        for (const QSize screen : ScreenSizes) {
            const QSize window = windowSizeFor(screen);
            QTest::addRow("%dx%d", window.width(), window.height()) << window;
        }
    }

    // Without scrolling: a student must see where to type and how to move on.
    void theAnswerBoxAndItsButtonsStayInView()
    {
        QFETCH(QSize, windowSize);

        ScreenGallery gallery;
        AppWindow window(m_services);
        window.resize(windowSize);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY2(gallery.show(QStringLiteral("exam-page"), &window), qPrintable(gallery.error()));
        settle(&window);

        auto *screen = window.findChild<ExamFormScreen *>();
        QVERIFY(screen && currentPageOf(screen));
        const ExamFormItemWidget *page = currentPageOf(screen);
        const QList<const QWidget *> parts{page->answerField(), page->buttons()->previousButton(),
                                           page->buttons()->forwardButton()};
        const auto outside = [&] {
            QStringList problems;
            for (const QWidget *part : parts) {
                if (auto problem = outOfView(part, &window, /*strict=*/true))
                    problems << *problem;
            }
            return problems;
        };
        const QStringList problems = outside();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));

        // And no empty band between the answer and the way on: the answer
        // takes the height the question leaves, on a tall screen too.
        const int answerBottom = page->answerField()->mapTo(&window, QPoint(0, page->answerField()->height())).y();
        const int buttonsTop = page->buttons()->previousButton()->mapTo(&window, QPoint()).y();
        QVERIFY2(buttonsTop - answerBottom <= 40,
                 qPrintable(QStringLiteral("%1 px between the answer and its buttons").arg(buttonsTop - answerBottom)));
    }
};

QTEST_MAIN(TestTextFits)
#include "test_text_fits.moc"
