#include "screens/exam_form/components/question_list_widget.h"

#include "screens/exam_form/components/question_pager.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QPushButton *createEntry(const QString &text, QWidget *parent)
{
    auto *entry = new QPushButton(text, parent);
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
        QPushButton *entry = createEntry(u"Question " % QString::number(index + 1), entries);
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
    }
    m_submit = createEntry(QStringLiteral("Submit"), entries);
    m_submit->setObjectName(QStringLiteral("submitEntry"));
    column->addWidget(m_submit);
    column->addStretch(1);

    auto *scroll = new QScrollArea(this);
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

void QuestionListWidget::highlight(int index)
{
    for (qsizetype entry = 0; entry < m_entries.size(); ++entry)
        m_entries[entry]->setChecked(entry == index);
}
