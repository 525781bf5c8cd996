#include "widgets/app_bar_widget.h"

#include "platform/ui/app_icons.h"
#include "platform/ui/navigator.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/type_scale.h"
#include "widgets/confirm_close_dialog.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace {

// Leaves 8 pixels on each side of a 40-pixel button: (56 - 40) / 2.
constexpr int SlotWidth = 56;

QToolButton *createIconButton(IconGlyph glyph, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(AppIcons::icon(glyph));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(40, 40);
    return button;
}

// "E X A M S" as the word it spells, "EXAMS"; two spaces part words. A
// title not spelled out letter by letter stays as it is.
QString wordsOf(const QString &title)
{
    const QStringList words = title.split(QStringLiteral("  "));
    for (const QString &word : words) {
        const QStringList letters = word.split(u' ');
        for (const QString &letter : letters) {
            if (letter.size() != 1)
                return title;
        }
    }
    QStringList joined;
    for (const QString &word : words)
        joined << QString(word).remove(u' ');
    return joined.join(u' ');
}

// Leading and trailing slots are equally wide, so the title sits in the middle.
QWidget *createSlot(QWidget *button, QWidget *parent)
{
    auto *slot = new QWidget(parent);
    // The width is fixed on the slot, not on the button: a hidden back button still leaves its 56
    // pixels, so the title does not shift.
    slot->setFixedWidth(SlotWidth);
    auto *layout = new QHBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(button, 0, Qt::AlignCenter);
    return slot;
}

} // namespace

AppBarWidget::AppBarWidget(const QString &title, bool automaticallyImplyLeading, QWidget *parent)
    : QWidget(parent),
      m_automaticallyImplyLeading(automaticallyImplyLeading),
      m_spacedTitle(title),
      m_title(new QLabel(this)),
      m_back(createIconButton(IconGlyph::ArrowBack, QStringLiteral("Back"), this)),
      m_close(createIconButton(IconGlyph::Close, QStringLiteral("Close App"), this))
{
    setObjectName(QStringLiteral("appBar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAutoFillBackground(true);

    m_title->setObjectName(QStringLiteral("appBarTitle"));
    PlainText::makePlain(m_title);
    m_title->setAlignment(Qt::AlignCenter);
    // "C L A S S  L I S T" is drawn as "CLASS LIST" spaced apart by the
    // font, looking the same: a screen reader then reads words, not letters.
    const QString words = wordsOf(title);
    m_spacesLetters = words != title;
    m_title->installEventFilter(this);
    TypeScale::setPixelSize(m_title, 20);
    spaceLetters();
    m_title->setText(words);
    m_back->setObjectName(QStringLiteral("appBarBackButton"));
    m_close->setObjectName(QStringLiteral("appBarCloseButton"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(0);
    layout->addWidget(createSlot(m_back, this));
    layout->addWidget(m_title, 1);
    layout->addWidget(createSlot(m_close, this));

    connect(m_back, &QToolButton::clicked, this, &AppBarWidget::goBack);
    connect(m_close, &QToolButton::clicked, this, &AppBarWidget::closeApp);
    updateBackButton();
}

QString AppBarWidget::title() const
{
    return m_spacedTitle;
}

QSize AppBarWidget::sizeHint() const
{
    return {QWidget::sizeHint().width(), TypeScale::scaled(PreferredHeight)};
}

QSize AppBarWidget::minimumSizeHint() const
{
    return {QWidget::minimumSizeHint().width(), TypeScale::scaled(PreferredHeight)};
}

bool AppBarWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The spaces between letters are a space of the title's font, whatever
    // size the desktop's font makes it.
    if (watched == m_title && event->type() == QEvent::FontChange)
        spaceLetters();
    return QWidget::eventFilter(watched, event);
}

void AppBarWidget::spaceLetters()
{
    if (!m_spacesLetters)
        return;
    QFont font = m_title->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    const qreal space = QFontMetricsF(font).horizontalAdvance(u' ');
    if (m_title->font().letterSpacingType() == QFont::AbsoluteSpacing
        && qFuzzyCompare(m_title->font().letterSpacing(), space))
        return;
    font.setLetterSpacing(QFont::AbsoluteSpacing, space);
    m_title->setFont(font);
}

bool AppBarWidget::event(QEvent *event)
{
    // The bar learns whether its page can go back once it is placed on one.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        updateBackButton();
    // The base class must still get the event: it is what passes paint events on to paintEvent().
    return QWidget::event(event);
}

void AppBarWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    // The last pixel row: at a height of 56 the line lies at y = 55.
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

void AppBarWidget::goBack()
{
    // The pointer turns null when the navigator is destroyed, and a click then does nothing.
    if (m_navigator)
        m_navigator->pop();
}

void AppBarWidget::closeApp()
{
    showCloseDialog(this);
}

void AppBarWidget::updateBackButton()
{
    Navigator *navigator = Navigator::of(this);
    if (navigator != m_navigator) {
        // A bar moved to another navigator must stop following the old one. When the navigator is
        // unchanged nothing is connected again, as a second connection would run this method twice
        // per change.
        if (m_navigator)
            disconnect(m_navigator, nullptr, this, nullptr);
        m_navigator = navigator;
        if (navigator)
            connect(navigator, &Navigator::stackChanged, this, &AppBarWidget::updateBackButton);
    }
    // Only a page above the bottom one can go back.
    const bool canGoBack = navigator && navigator->indexOfPageHolding(this) > 0;
    // Index 0, the bottom page, hides the button and index 1 shows it, unless the bar was made
    // without a leading button.
    m_back->setVisible(m_automaticallyImplyLeading && canGoBack);
}
