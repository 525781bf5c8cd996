/*
 * Turns clicks on two buttons into moves of the question pager and into signals for saving and
 * submitting. The pager's position is the only state followed: each indexChanged refreshes the
 * forward button's look, while goForward() asks the pager again at the moment of the click. The
 * pager is not owned, and clicks do nothing once it is gone.
 */
#include "screens/exam_form/components/exam_form_buttons.h"

#include "platform/ui/app_icons.h"
#include "platform/ui/text_button.h"
#include "screens/exam_form/components/question_pager.h"

#include <QHBoxLayout>
#include <QPushButton>

ExamFormButtons::ExamFormButtons(QuestionPager *tabController, QWidget *parent)
    : QWidget(parent),
      m_tabController(tabController),
      m_previous(createTextButton(QStringLiteral("Previous"), this)),
      m_forward(createTextButton(QString(), this))
{
    setObjectName(QStringLiteral("examFormButtons"));
    m_previous->setObjectName(QStringLiteral("previousButton"));
    m_previous->setIcon(AppIcons::icon(IconGlyph::ArrowBack));
    m_forward->setObjectName(QStringLiteral("forwardButton"));
    // The arrow and the check come after the text.
    m_forward->setLayoutDirection(Qt::RightToLeft);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->addWidget(m_previous, 1, Qt::AlignCenter);
    layout->addWidget(m_forward, 1, Qt::AlignCenter);

    connect(m_previous, &QPushButton::clicked, this, &ExamFormButtons::goBack);
    connect(m_forward, &QPushButton::clicked, this, &ExamFormButtons::goForward);
    if (tabController)
        connect(tabController, &QuestionPager::indexChanged, this, &ExamFormButtons::updateForwardButton);
    updateForwardButton();
}

void ExamFormButtons::goBack()
{
    if (m_tabController)
        m_tabController->moveTo(m_tabController->index() - 1);
}

void ExamFormButtons::goForward()
{
    if (!m_tabController)
        return;
    // Submitting neither emits saveRequested() nor moves the pager; whoever handles
    // submitRequested() has to deal with the last answer.
    if (m_tabController->isLast()) {
        Q_EMIT submitRequested();
        return;
    }
    // The save takes its copy of the answers right here, before the move.
    Q_EMIT saveRequested();
    m_tabController->moveTo(m_tabController->index() + 1);
}

void ExamFormButtons::updateForwardButton()
{
    const bool last = m_tabController && m_tabController->isLast();
    const QString text = last ? QStringLiteral("Submit") : QStringLiteral("Next");
    // Text, accessible name and icon change together, so an equal text means there is nothing to
    // update, as when moving from question 2 to 3 of 5.
    if (m_forward->text() == text)
        return;
    m_forward->setText(text);
    // createTextButton() sets the accessible name only once, so it has to be changed along with
    // the text.
    m_forward->setAccessibleName(text);
    m_forward->setIcon(AppIcons::icon(last ? IconGlyph::Check : IconGlyph::ArrowForward));
}
