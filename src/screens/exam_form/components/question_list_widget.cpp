#include "screens/exam_form/components/question_list_widget.h"

#include "screens/exam_form/components/question_entry_accessible.h"
#include "screens/exam_form/components/question_pager.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QPushButton *createEntry(const QString &text, QWidget *parent, bool question)
{
    // Marked before its text is set: setting it already asks for the
    // entry's accessible interface, which Qt then keeps.
    auto *entry = new QPushButton;
    if (question)
        QuestionEntryAccessible::mark(entry);
    entry->setParent(parent);
    entry->setText(text);
    entry->setAccessibleName(text);
    entry->setFlat(true);
    entry->setAutoDefault(false);
    entry->setCursor(Qt::PointingHandCursor);
    entry->setMinimumHeight(48);
    return entry;
}

} // namespace

QuestionListWidget::QuestionListWidget(QuestionPager *tabController, QWidget *parent)
    : QWidget(parent), m_tabController(tabController)
{
    setObjectName(QStringLiteral("questionList"));
    setAttribute(Qt::WA_StyledBackground);

    auto *entries = new QWidget;
    entries->setObjectName(QStringLiteral("questionListEntries"));
    auto *column = new QVBoxLayout(entries);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(0);
    const int length = tabController ? tabController->length() : 0;
    for (int index = 0; index < length; ++index) {
        QPushButton *entry = createEntry(u"Question " % QString::number(index + 1), entries, true);
        entry->setObjectName(u"questionEntry" % QString::number(index + 1));
        // No button group: in one, Tab stops only at the checked entry, as
        // among radio buttons. Here every question is a stop of its own, and
        // highlight() keeps exactly one checked.
        entry->setCheckable(true);
        connect(entry, &QPushButton::clicked, this, [this, index] {
            if (m_tabController)
                m_tabController->moveTo(index);
        });
        column->addWidget(entry);
        m_entries << entry;
        m_answered << false;
    }
    m_submit = createEntry(QStringLiteral("Submit"), entries, false);
    m_submit->setObjectName(QStringLiteral("submitEntry"));
    column->addWidget(m_submit);
    column->addStretch(1);

    auto *scroll = new QScrollArea(this);
    m_scroll = scroll;
    m_entriesArea = entries;
    entries->installEventFilter(this);
    // Not a stop of its own: Tab goes to the controls in it and scrolls them into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(entries);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    connect(m_submit, &QPushButton::clicked, this, &QuestionListWidget::submitRequested);
    if (tabController) {
        // After every move, also one that stayed put: a click on the current
        // entry has just unchecked it.
        connect(tabController, &QuestionPager::visited, this, &QuestionListWidget::highlight);
        highlight(tabController->index());
    }
}

bool QuestionListWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_entriesArea && event->type() == QEvent::LayoutRequest)
        keepEntriesWhole();
    return QWidget::eventFilter(watched, event);
}

void QuestionListWidget::keepEntriesWhole()
{
    const int least = m_entriesArea->minimumSizeHint().width() + m_scroll->verticalScrollBar()->sizeHint().width();
    if (least != minimumWidth())
        setMinimumWidth(least);
}

void QuestionListWidget::highlight(int index)
{
    for (qsizetype entry = 0; entry < m_entries.size(); ++entry) {
        m_entries[entry]->setChecked(entry == index);
        describe(static_cast<int>(entry));
    }
}

void QuestionListWidget::setAnswered(int index, bool answered)
{
    if (index < 0 || index >= m_entries.size() || m_answered[index] == answered)
        return;
    m_answered[index] = answered;
    describe(index);
}

void QuestionListWidget::describe(int index)
{
    const bool current = m_entries[index]->isChecked();
    const QString answered = m_answered[index] ? QStringLiteral("answered") : QStringLiteral("not answered");
    m_entries[index]->setAccessibleDescription(current ? QString(QStringLiteral("Current question, ") + answered)
                                                       : QString(answered.at(0).toUpper() + answered.mid(1)));
}
