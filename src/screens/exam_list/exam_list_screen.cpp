#include "screens/exam_list/exam_list_screen.h"

#include "blocs/exam/exam_bloc.h"
#include "platform/ui/card_grid_layout.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/navigator.h"
#include "screens/error_page/error_page.h"
#include "screens/exam_form/exam_form_screen.h"
#include "screens/exam_list/components/exam_list_card_widget.h"
#include "screens/exam_list/components/exam_shimer_loading.h"
#include "widgets/app_bar_widget.h"

#include <QApplication>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const auto OopsHeading = QStringLiteral("Oops! Something went wrong:");

// What a card shows of its exam's delivery: a card whose exam differs in
// none of it need not be made again.
bool sameDelivery(const ExamModel &shown, const ExamModel &now)
{
    const auto hashOf = [](const ExamModel &exam) {
        return exam.receipt ? std::optional<std::string>(exam.receipt->bodySha256) : std::nullopt;
    };
    return shown.examStatusId == now.examStatusId && shown.transmissionStatusId == now.transmissionStatusId
           && hashOf(shown) == hashOf(now);
}

} // namespace

ExamListScreen::ExamListScreen(std::int64_t classListId, std::int64_t userId, QWidget *parent)
    : QWidget(parent),
      m_classListId(classListId),
      m_userId(userId),
      m_examBloc(new ExamBloc(this)),
      m_bodyLayout(new QVBoxLayout)
{
    setObjectName(QStringLiteral("examListScreen"));
    setAccessibleName(QStringLiteral("EXAMS"));

    m_bodyLayout->setContentsMargins(8, 8, 8, 8);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBarWidget(QStringLiteral("E X A M S"), true, this));
    column->addLayout(m_bodyLayout, 1);

    connect(m_examBloc, &BlocNotifier::stateChanged, this, [this] {
        showState();
        reactToState();
    });
    // Shows the placeholder at once: the read starts by saying it loads.
    m_examBloc->add(FetchExamEvent{classListId, userId});
}

void ExamListScreen::showState()
{
    const ExamState &state = m_examBloc->state();
    if (std::holds_alternative<ExamLoadingState>(state)) {
        setBody(new ExamShimerLoading);
    } else if (std::holds_alternative<ExamLoadedState>(state)) {
        if (!renewChangedCards())
            setBody(createCardGrid());
    } else if (const auto *error = std::get_if<ExamErrorState>(&state)) {
        setBody(new ErrorPage(OopsHeading, QString::fromStdString(error->message)));
    } else {
        // Before the read, and once access was asked for, the list is not
        // shown again on this visit.
        setBody(new ErrorPage(OopsHeading, QStringLiteral("Please Try again later.")));
    }
}

void ExamListScreen::reactToState()
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    // The dialog that let the student in has done its job: closed, so that
    // nothing of it lies under the exam to take the keyboard. After a wrong
    // password it stays open below the error page, to be tried again.
    const ExamState &state = m_examBloc->state();
    if (const auto *granted = std::get_if<ExamAccessGrantedState>(&state)) {
        for (ModalDialog *dialog : ModalDialog::openDialogs(window())) {
            if (dialog->openedOver() == this)
                dialog->close();
        }
        navigator->push(new ExamFormScreen(granted->exam, m_userId));
    } else if (const auto *denied = std::get_if<ExamAccessDeniedState>(&state))
        navigator->push(new ErrorPage(QStringLiteral("ERROR 401:"), QString::fromStdString(denied->message)));
}

QWidget *ExamListScreen::createCardGrid()
{
    auto *grid = new QWidget;
    grid->setObjectName(QStringLiteral("examGrid"));
    // Three a row where they fit; fewer on a narrow or magnified screen.
    auto *layout = new CardGridLayout(Columns, Spacing, grid);
    for (const ExamModel &exam : std::get<ExamLoadedState>(m_examBloc->state()).exams)
        layout->addWidget(new ExamListCardWidget(exam, m_examBloc, m_userId, grid));

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("examScroll"));
    // Not a stop of its own: Tab goes to the controls in it and scrolls them into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(grid);
    return scroll;
}

bool ExamListScreen::renewChangedCards()
{
    const auto *grid = m_body ? m_body->findChild<QWidget *>(QStringLiteral("examGrid")) : nullptr;
    const auto &exams = std::get<ExamLoadedState>(m_examBloc->state()).exams;
    auto *layout = grid ? dynamic_cast<CardGridLayout *>(grid->layout()) : nullptr;
    if (!layout || layout->count() != static_cast<int>(exams.size()))
        return false;
    std::vector<ExamListCardWidget *> shown;
    for (std::size_t index = 0; index < exams.size(); ++index) {
        auto *card = qobject_cast<ExamListCardWidget *>(layout->itemAt(static_cast<int>(index))->widget());
        if (!card || card->exam().id != exams[index].id)
            return false;
        shown.push_back(card);
    }
    for (std::size_t index = 0; index < exams.size(); ++index) {
        ExamListCardWidget *old = shown[index];
        if (sameDelivery(old->exam(), exams[index]))
            continue;
        auto *card = new ExamListCardWidget(exams[index], m_examBloc, m_userId, old->parentWidget());
        const bool hadFocus = old->isAncestorOf(QApplication::focusWidget());
        layout->replace(old, card);
        // Gone at once from the list, deleted later, as setBody does.
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
        card->show();
        // The keyboard stays on the card it was on, at its first control.
        if (hadFocus) {
            for (QWidget *control : card->findChildren<QWidget *>()) {
                if (control->isEnabled() && (control->focusPolicy() & Qt::TabFocus)) {
                    control->setFocus(Qt::OtherFocusReason);
                    break;
                }
            }
        }
    }
    return true;
}

void ExamListScreen::setBody(QWidget *body)
{
    // Gone from sight at once; deleted later, as a state may arrive while
    // one of its buttons is still handling a click.
    if (m_body) {
        m_bodyLayout->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body;
    m_bodyLayout->addWidget(body);
}

// A page pushed over this screen shows above the dialogs opened here, and
// they come back when the student returns to it.
void ExamListScreen::setDialogsVisible(bool visible)
{
    for (ModalDialog *dialog : ModalDialog::openDialogs(window())) {
        if (dialog->openedOver() == this)
            dialog->setVisible(visible);
    }
}

void ExamListScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        setDialogsVisible(true);
}

void ExamListScreen::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        setDialogsVisible(false);
}
