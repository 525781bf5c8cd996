/*
 * Draws one exam of the list as a fixed-height card and carries out what its buttons and menu
 * offer. The constructor works out the card's rules once from the exam and the clock, then passes
 * them to the header, the delivery line and the action row, which create or show their parts
 * accordingly. A click later reaches one of three handlers, each of which opens a dialog over the
 * surrounding page. Nothing here works the rules out again, so a card keeps the offers it was
 * built with.
 */
#include "screens/exam_list/components/exam_list_card_widget.h"

#include "blocs/exam/exam_bloc.h"
#include "blocs/exam_resubmit/exam_resubmit_bloc.h"
#include "platform/clock.h"
#include "platform/ui/accessible_group.h"
#include "platform/ui/app_icons.h"
#include "platform/ui/navigator.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/raised_button.h"
#include "platform/ui/type_scale.h"
#include "screens/exam_list/components/declaration_dialog.h"
#include "screens/exam_list/components/exam_card_rules.h"
#include "screens/exam_list/components/reopen_dialog.h"
#include "widgets/app_config.h"
#include "widgets/receipt_line.h"
#include "widgets/resubmitting_response_dialog.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A blue icon before a size-16 text.
QWidget *createInfoLine(IconGlyph glyph, const QString &text, const QString &name, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *label = new QLabel(text, line);
    // The name goes on the text, not on the row, so a lookup by name finds the label itself.
    label->setObjectName(name);
    PlainText::makePlain(label);
    TypeScale::setPixelSize(label, 16);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(createIconLabel(glyph, Theme::accent(parent->palette()), 20, line));
    layout->addWidget(label, 1);
    return line;
}

// "Start Exam: Midterm Examination": what a button does, and to what.
QString actsOn(const QString &action, const QString &subject)
{
    // Without a subject the action stands alone, with no colon left dangling.
    return subject.isEmpty() ? action : action + QStringLiteral(": ") + subject;
}

QPushButton *createCardButton(const QString &text, IconGlyph glyph, const QString &name, QWidget *parent)
{
    QPushButton *button = createRaisedButton(AppIcons::icon(glyph, Qt::white), text, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

// The parameter is moved into m_exam first, so the body must read m_exam and not exam. Both labels
// exist before the body runs because createHeader and showDelivery fill them before the column is
// laid out.
ExamListCardWidget::ExamListCardWidget(ExamModel exam, ExamBloc *examBloc, std::int64_t userId, QWidget *parent)
    : QFrame(parent),
      m_exam(std::move(exam)),
      m_examBloc(examBloc),
      m_userId(userId),
      m_title(new QLabel(this)),
      m_delivery(new QLabel(this))
{
    setObjectName(QStringLiteral("examListCard"));
    const QString term = QString::fromStdString(m_exam.term.value_or(std::string()));
    AccessibleGroup::mark(this, term);
    setFixedHeight(TypeScale::scaled(Height));

    // One reading of the clock serves the whole card, so its parts agree. For an untaken exam, a
    // second before the end gives "Start Exam" and no menu, and a second after it gives the menu
    // and no button; two readings could mix these.
    const ExamCardRules rules = rulesFor(m_exam, Clock::now());
    // Gives the reference below something to bind to when the exam has no item list, without
    // copying a list that exists. Such a card reads "Items: 0" and "Points: 0".
    const std::vector<ExamItemModel> noItems;
    const std::vector<ExamItemModel> &items = m_exam.examItems ? *m_exam.examItems : noItems;
    // Three questions worth 5, nothing and 10 show as "Items: 3" and "Points: 15".
    std::int64_t points = 0;
    for (const ExamItemModel &item : items)
        points += item.points.value_or(0); // a question without points adds none

    QHBoxLayout *header = createHeader(term, rules);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setObjectName(QStringLiteral("cardDivider"));

    const QString timeLimit = m_exam.timeLimit ? QString::number(*m_exam.timeLimit) + QStringLiteral(" Minutes")
                                               : QStringLiteral("-");

    m_delivery->setObjectName(QStringLiteral("deliveryText"));
    PlainText::makePlain(m_delivery);
    // Short enough for the narrowest card; never widens it.
    m_delivery->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Lets the student select the receipt line with the mouse to copy it.
    m_delivery->setTextInteractionFlags(Qt::TextSelectableByMouse);
    showDelivery(rules);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    column->addLayout(header);
    column->addWidget(divider);
    column->addWidget(createInfoLine(IconGlyph::List, QStringLiteral("Items: %1").arg(items.size()),
                                     QStringLiteral("itemsText"), this));
    column->addWidget(createInfoLine(IconGlyph::StarOutline, QStringLiteral("Points: %1").arg(points),
                                     QStringLiteral("pointsText"), this));
    column->addWidget(createInfoLine(IconGlyph::Clock, QStringLiteral("Time Limit: ") + timeLimit,
                                     QStringLiteral("timeLimitText"), this));
    // The card's height is fixed, so the spare room gathers here and the buttons stay at the
    // bottom whether or not the delivery line is shown.
    column->addStretch();
    column->addWidget(m_delivery);
    column->addLayout(createActions(rules));
}

// Creates the menu button and its popup together, and connects the click to showMenu only then,
// which is why showMenu uses both without a check.
QHBoxLayout *ExamListCardWidget::createHeader(const QString &term, const ExamCardRules &rules)
{
    // The title, a bookmark and, where reopening is offered, the menu.
    m_title->setObjectName(QStringLiteral("examTitle"));
    PlainText::makePlain(m_title);
    // Also the store of the uncut title: resizeEvent reads it back to shorten the visible text, so
    // changing this name changes what the card shows.
    m_title->setAccessibleName(term);
    PlainText::setToolTip(m_title, term);
    // One line, cut with an ellipsis on purpose (see resizeEvent).
    m_title->setProperty("elidesByDesign", true);
    // With the size hint ignored and no minimum, the layout may make the title narrower than its
    // text; otherwise a long term would widen the card instead of being cut.
    m_title->setMinimumWidth(0);
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    TypeScale::setPixelSize(m_title, 18);
    m_title->setText(term);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(m_title, 1);
    header->addWidget(createIconLabel(IconGlyph::BookmarkOutline, Theme::mutedIcon(palette()), 22, this));
    if (rules.offersReopen()) {
        m_menu = new QToolButton(this);
        m_menu->setObjectName(QStringLiteral("examMenuButton"));
        m_menu->setIcon(AppIcons::icon(IconGlyph::MoreVert, Theme::mutedIcon(palette())));
        m_menu->setAccessibleName(QStringLiteral("More options"));
        m_menu->setAccessibleDescription(actsOn(QStringLiteral("More options"), term));
        m_menu->setToolTip(QStringLiteral("More options"));
        m_menu->setAutoRaise(true);
        // Opened by a click of ours, not as the button's own menu: that one
        // opens in a nested event loop and at the button's left edge, over
        // the next card.
        m_popup = new QMenu(m_menu);
        m_popup->setObjectName(QStringLiteral("examMenu"));
        // The app's style draws it, with the card's border.
        m_popup->setWindowFlag(Qt::NoDropShadowWindowHint);
        QAction *reopenAction = m_popup->addAction(QStringLiteral("Reopen Exam"));
        reopenAction->setObjectName(QStringLiteral("reopenExamAction"));
        connect(reopenAction, &QAction::triggered, this, &ExamListCardWidget::reopen);
        connect(m_menu, &QToolButton::clicked, this, &ExamListCardWidget::showMenu);
        header->addWidget(m_menu);
    }
    return header;
}

// The three offers exclude each other, so at most one button is made and the last two can share
// m_submissionButton. Inside the window, an untaken exam gets "Start Exam", a taken one "Resubmit"
// until its answers are transmitted, then "Submitted". Outside the window the row holds no button;
// before the start, an untaken exam has no menu either.
QHBoxLayout *ExamListCardWidget::createActions(const ExamCardRules &rules)
{
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    if (rules.offersStart()) {
        m_startExam = createCardButton(QStringLiteral("Start Exam"), IconGlyph::Visibility,
                                       QStringLiteral("startExamButton"), this);
        connect(m_startExam, &QPushButton::clicked, this, &ExamListCardWidget::startExam);
        buttons->addWidget(m_startExam);
    }
    if (rules.offersResubmit()) {
        m_submissionButton = createCardButton(QStringLiteral("Resubmit"), IconGlyph::Send,
                                              QStringLiteral("resubmitButton"), this);
        connect(m_submissionButton, &QPushButton::clicked, this, &ExamListCardWidget::resubmit);
        buttons->addWidget(m_submissionButton);
    }
    if (rules.showsSubmitted()) {
        m_submissionButton = createCardButton(QStringLiteral("Submitted"), IconGlyph::Check,
                                              QStringLiteral("submittedButton"), this);
        // Reports a state and has no click handler.
        m_submissionButton->setEnabled(false);
        buttons->addWidget(m_submissionButton);
    }
    // Heard by a screen reader as what they do and to which exam; the
    // visible texts stay as they are.
    const QString term = QString::fromStdString(m_exam.term.value_or(std::string()));
    // At most one of the two was made above; the check skips the other.
    for (QPushButton *button : {m_startExam, m_submissionButton}) {
        if (button)
            button->setAccessibleDescription(actsOn(button->text(), term));
    }
    return buttons;
}

QString ExamListCardWidget::deliveryText() const
{
    return m_delivery->text();
}

// Waiting answers and a receipt cannot both apply, since waiting requires that nothing was
// transmitted. A transmitted exam without a receipt, like an untaken one that was not transmitted,
// leaves the text empty and the line hidden.
void ExamListCardWidget::showDelivery(const ExamCardRules &rules)
{
    QString text;
    QString meaning;
    if (rules.answersWaiting()) {
        text = QStringLiteral("Answers waiting to be sent");
        meaning = text;
    } else if (rules.transmitted && m_exam.receipt) {
        text = receiptLineOf(*m_exam.receipt);
        // The tooltip and the screen reader get the explaining sentence in front, while the
        // visible line stays short.
        meaning = QStringLiteral("Received by the school. ") + text;
    }
    m_delivery->setText(text);
    m_delivery->setAccessibleName(meaning);
    PlainText::setToolTip(m_delivery, meaning);
    m_delivery->setVisible(!text.isEmpty());
}

void ExamListCardWidget::showMenu()
{
    // Right-aligned with the button, below it, and no further left than the card.
    const QSize size = m_popup->sizeHint();
    // Measured in the card's own coordinates, so that 0 below is the card's left edge.
    const QPoint buttonCorner = m_menu->mapTo(this, QPoint(m_menu->width(), m_menu->height()));
    // With the button's right edge at 390 and a menu 150 wide, the menu starts at 240. With the
    // edge at 100 it would start at -50 and is held at 0.
    const int left = std::max(buttonCorner.x() - size.width(), 0);
    m_popup->popup(mapToGlobal(QPoint(left, buttonCorner.y())));
}

void ExamListCardWidget::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // One line, with an ellipsis where the title does not fit.
    const QString term = m_title->accessibleName();
    // Cut from the full term each time, never from the shortened text, so a card that grows shows
    // more of its title again. The layout has already given the label its new width when this
    // runs.
    m_title->setText(m_title->fontMetrics().elidedText(term, Qt::ElideRight, m_title->width()));
}

void ExamListCardWidget::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // The card grows with the desktop's font, as its texts do.
    if (event->type() == QEvent::FontChange)
        setFixedHeight(TypeScale::scaled(Height));
}

// Finds the widget the dialogs open over: the navigator page that holds this card, or the whole
// window when there is no navigator or it reports a negative index. Looked up at each click, so no
// page pointer is kept that could go stale.
QWidget *ExamListCardWidget::page()
{
    if (Navigator *navigator = Navigator::of(this)) {
        const int index = navigator->indexOfPageHolding(this);
        if (index >= 0)
            return navigator->widget(index);
    }
    return window();
}

// Starts nothing itself: the dialog passes the typed password to m_examBloc, whose answer decides.
void ExamListCardWidget::startExam()
{
    showDeclarationDialog(page(), m_exam, m_examBloc);
}

void ExamListCardWidget::resubmit()
{
    // A container for each press, handed to the dialog: the list may drop
    // this card while the answers are on their way.
    auto *examResubmitBloc = new ExamResubmitBloc;
    // The container has no parent, so deleting the card does not delete it. The request carries
    // just the two ids and takes no answers from m_exam.
    examResubmitBloc->add(ExamResubmit{m_exam.id, m_userId});
    reSubmittingResponseDialog(page(), examResubmitBloc);
}

// Reached from the menu, so the exam is taken, its window has ended, or its dates could not be
// read.
void ExamListCardWidget::reopen()
{
    showReopenDialog(page(), m_exam, m_examBloc);
}
