#include "screens/exam_form/exam_form_screen.h"

#include "blocs/exam_form/answer_autosave.h"
#include "blocs/exam_form/exam_form_bloc.h"
#include "blocs/exam_timer/exam_timer_bloc.h"
#include "blocs/window/window_bloc.h"
#include "platform/console.h"
#include "platform/ui/accessible_group.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/spoken_notice.h"
#include "platform/window/window_manager.h"
#include "screens/exam_form/components/exam_form_appbar.h"
#include "screens/exam_form/components/exam_form_buttons.h"
#include "screens/exam_form/components/exam_form_item_widget.h"
#include "screens/exam_form/components/question_list_widget.h"
#include "screens/exam_form/components/question_pager.h"
#include "screens/exam_form/components/storage_warning_banner.h"
#include "screens/exam_form/components/time_left_marks.h"
#include "widgets/blur_dialog.h"
#include "widgets/confirm_submit_dialog.h"
#include "widgets/exam_time_reminder_snackbar.h"
#include "widgets/manual_submission_dialog.h"
#include "widgets/submitting_response_dialog.h"
#include "widgets/time_ran_out_dialog.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// An answer of spaces only is still unanswered to the student.
bool isAnswered(const ResponsesLogModel &response)
{
    return response.responses && !QString::fromStdString(*response.responses).trimmed().isEmpty();
}

int questionCount(const ExamModel &exam)
{
    return exam.examItems ? static_cast<int>(exam.examItems->size()) : 0;
}

// Every question gets an answer record to type into; the exam list attaches
// one to each, and one that came without gets a fresh record.
void attachMissingAnswers(ExamModel &exam, std::int64_t userId)
{
    if (!exam.examItems)
        return;
    for (ExamItemModel &item : *exam.examItems) {
        if (item.responseLog)
            continue;
        ResponsesLogModel fresh;
        fresh.userId = userId;
        fresh.classlistId = exam.classlistId;
        fresh.examId = exam.id;
        fresh.examItemId = item.id;
        item.responseLog = std::move(fresh);
    }
}

} // namespace

ExamFormScreen::ExamFormScreen(ExamModel exam, std::int64_t userId, QWidget *parent)
    : QWidget(parent),
      m_exam(std::move(exam)),
      m_onScreen(m_exam.id),
      m_userId(userId),
      m_examFormBloc(new ExamFormBloc(this)),
      m_examTimerBloc(new ExamTimerBloc(userId, this)),
      m_windowBloc(new WindowBloc(this)),
      m_tabController(new QuestionPager(questionCount(m_exam), this)),
      m_autosave(new AnswerAutosave(userId, this))
{
    setObjectName(QStringLiteral("examFormScreen"));
    attachMissingAnswers(m_exam, m_userId);

    m_appBar = new ExamFormAppbar(m_exam, m_examTimerBloc, this);
    m_storageWarning = new StorageWarningBanner(this);
    m_questionList = new QuestionListWidget(m_tabController, this);
    if (m_exam.examItems) {
        for (std::size_t index = 0; index < m_exam.examItems->size(); ++index)
            m_questionList->setAnswered(static_cast<int>(index), isAnswered(*(*m_exam.examItems)[index].responseLog));
    }
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("questionPages"));
    // Unnamed and plain to screen readers, as the pages' own stack is.
    AccessibleGroup::mark(m_pages, QString());
    m_builtPages.resize(questionCount(m_exam));
    // One sixth of the width for the list, the rest for the question.
    m_questionList->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_pages->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_questionList, 1);
    row->addWidget(m_pages, 5);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_appBar);
    column->addWidget(m_storageWarning);
    column->addLayout(row, 1);

    connect(m_tabController, &QuestionPager::indexChanged, this, &ExamFormScreen::showQuestion);
    // After a move by the list, "Previous" or "Next" the keyboard is in the
    // answer, also when the pager stayed put (on the first question).
    connect(m_tabController, &QuestionPager::visited, this, &ExamFormScreen::focusCurrentAnswer);
    connect(m_questionList, &QuestionListWidget::submitRequested, this, &ExamFormScreen::confirmSubmission);
    connect(m_examTimerBloc, &BlocNotifier::stateChanged, this, &ExamFormScreen::reactToTimer);
    connect(m_windowBloc, &BlocNotifier::stateChanged, this, &ExamFormScreen::reactToWindowGuard);
    connect(m_examFormBloc, &BlocNotifier::stateChanged, this, &ExamFormScreen::reactToAnswers);
    connect(m_autosave, &AnswerAutosave::saveFailed, this, &ExamFormScreen::onStorageFault);
    connect(m_autosave, &AnswerAutosave::saved, this, &ExamFormScreen::onAutosaved);
    // Every way out of the exam closes the window through the window manager:
    // the answers typed since the last save are written first, and the
    // process ends only once that write has landed (PendingWrites).
    connect(&WindowManager::instance(), &WindowManager::closeRequested, this, &ExamFormScreen::saveBeforeClosing);
    // With the screen as its context, the connection goes when the screen does.
    connect(&WindowManager::instance(), &WindowManager::focusLost, this, &ExamFormScreen::onWindowBlur);

    // The time left on demand, from anywhere on the screen; the bar says which key.
    auto *timeKey = new QShortcut(TimeLeftKey, this);
    timeKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(timeKey, &QShortcut::activated, this, &ExamFormScreen::sayTimeLeft);

    if (questionCount(m_exam) > 0)
        showQuestion(0);
}

ExamFormItemWidget *ExamFormScreen::currentPage() const
{
    return qobject_cast<ExamFormItemWidget *>(m_pages->currentWidget());
}

void ExamFormScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_timerStarted)
        return;
    m_timerStarted = true;
    // The window's own close button closes it without the window manager.
    window()->installEventFilter(this);
    focusCurrentAnswer();
    m_examTimerBloc->add(ExamTimerStart{m_exam});
}

void ExamFormScreen::saveResponse()
{
    m_examFormBloc->add(SaveResponseEvent{getResponses(), m_userId});
}

std::vector<ResponsesLogModel> ExamFormScreen::getResponses() const
{
    std::vector<ResponsesLogModel> responses;
    if (!m_exam.examItems)
        return responses;
    responses.reserve(m_exam.examItems->size());
    for (const ExamItemModel &item : *m_exam.examItems)
        responses.push_back(*item.responseLog);
    return responses;
}

bool ExamFormScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close && watched == window())
        saveBeforeClosing();
    return QWidget::eventFilter(watched, event);
}

void ExamFormScreen::saveBeforeClosing()
{
    // Once per close: the window manager announces its close request before
    // the window sees it.
    if (m_closing)
        return;
    m_closing = true;
    saveResponse();
}

void ExamFormScreen::onWindowBlur()
{
    // A window that closes also loses the focus; the student did not leave.
    if (m_closing)
        return;
    m_windowBloc->add(WindowBlurEvent{});
    saveResponse();
}

void ExamFormScreen::submitAndClose()
{
    saveResponse();
    m_examFormBloc->add(SubmitResponseEvent{getResponses()});
    submittingResponseDialog(this, m_examFormBloc);
}

void ExamFormScreen::confirmSubmission()
{
    showSubmitDialog(this, [screen = QPointer<ExamFormScreen>(this)] {
        if (screen)
            screen->submitAndClose();
    });
}

void ExamFormScreen::showQuestion(int index)
{
    if (index < 0 || index >= static_cast<int>(m_builtPages.size()))
        return;
    m_pages->setCurrentWidget(buildPage(index));
    // The next page is built ahead, after this one is drawn: a page built as
    // it is shown tells screen readers of its answer's caret before the
    // keyboard comes into it, and Orca then takes the move in silence
    // instead of reading the question.
    QTimer::singleShot(0, this, [this, next = index + 1] {
        if (next < static_cast<int>(m_builtPages.size()))
            buildPage(next);
    });
}

ExamFormItemWidget *ExamFormScreen::buildPage(int index)
{
    QPointer<ExamFormItemWidget> &page = m_builtPages[index];
    if (page)
        return page;
    ExamItemModel &item = (*m_exam.examItems)[index];
    page = new ExamFormItemWidget(item, index, *item.responseLog, m_tabController);
    connect(page, &ExamFormItemWidget::answerChanged, m_autosave,
            [autosave = m_autosave, response = &*item.responseLog] { autosave->noteChanged(response); });
    connect(page, &ExamFormItemWidget::answerChanged, m_questionList,
            [list = m_questionList, index, response = &*item.responseLog] {
                list->setAnswered(index, isAnswered(*response));
            });
    connect(page->buttons(), &ExamFormButtons::saveRequested, this, &ExamFormScreen::saveResponse);
    connect(page->buttons(), &ExamFormButtons::submitRequested, this, &ExamFormScreen::confirmSubmission);
    m_pages->addWidget(page);
    return page;
}

void ExamFormScreen::focusCurrentAnswer()
{
    // Focus moves inside the window only: the window is never activated
    // here, so the focus guard hears nothing. While a dialog is open it
    // keeps the keyboard; the answer gets it when the dialog goes.
    if (ExamFormItemWidget *page = currentPage())
        page->answerField()->setFocus(Qt::OtherFocusReason);
}

void ExamFormScreen::focusAnswerAfterDialog()
{
    if (!ModalDialog::topmostShown(window()))
        focusCurrentAnswer();
}

void ExamFormScreen::reactToTimer()
{
    const auto onSubmit = [screen = QPointer<ExamFormScreen>(this)] {
        if (screen)
            screen->submitAndClose();
    };
    const ExamTimerState &state = m_examTimerBloc->state();
    if (const auto *remaining = std::get_if<TimeRemainingState>(&state)) {
        const int secondsLeft = remaining->minutes * 60 + remaining->seconds;
        if (const auto mark = TimeLeftMarks::reached(m_secondsLeft, secondsLeft))
            SpokenNotice::say(this, *mark);
        m_secondsLeft = secondsLeft;
        return;
    }
    // The reminder and the time-out come between two times shown; any other
    // state ends the run of them.
    if (!std::holds_alternative<FifteenMinutesRemaining>(state) && !std::holds_alternative<TimeRanOutState>(state))
        m_secondsLeft = -1;
    if (std::holds_alternative<FifteenMinutesRemaining>(state)) {
        showExamTimeReminderSnackbar(this);
    } else if (std::holds_alternative<TimeRanOutState>(state)) {
        // The student may leave from the time-out dialog without submitting.
        saveResponse();
        showTimeRanOutDialog(this, onSubmit, m_exam, m_examTimerBloc);
    } else if (std::holds_alternative<ExamTimerExtendErrorState>(state)) {
        showInvalidExtension(this, onSubmit);
    }
}

void ExamFormScreen::sayTimeLeft()
{
    const QString time = m_appBar->timeText();
    SpokenNotice::say(this, time.isEmpty() ? QStringLiteral("No time remaining") : time);
}

void ExamFormScreen::reactToWindowGuard()
{
    const WindowState &state = m_windowBloc->state();
    if (std::holds_alternative<WindowBlurState>(state)) {
        saveResponse();
        // "Go back" returns to the answer, wherever the keyboard was when
        // the student switched away.
        if (ModalDialog *warning = showBlurDialog(this))
            connect(warning, &ModalDialog::closed, this, &ExamFormScreen::focusAnswerAfterDialog);
    } else if (std::holds_alternative<WindowBlurNoMoreAttempts>(state)) {
        saveResponse();
        showDeactivateDialog(this, [screen = QPointer<ExamFormScreen>(this)] {
            if (screen)
                screen->submitAndClose();
        });
    }
}

void ExamFormScreen::reactToAnswers()
{
    if (!std::holds_alternative<ExamSavingResponsesFailedState>(m_examFormBloc->state()) || !m_exam.examItems)
        return;
    // The answers stay in memory; the autosave tries them all again now, and
    // so says why on the screen, then every few seconds.
    for (const ExamItemModel &item : *m_exam.examItems)
        m_autosave->noteChanged(&*item.responseLog);
    m_autosave->saveNow();
}

void ExamFormScreen::onStorageFault(const QString &reason)
{
    m_storageWarning->showReason(reason);
    // Should the app end before the store recovers, they are not lost.
    const std::vector<ResponsesLogModel> responses = getResponses();
    std::vector<std::optional<std::string>> texts;
    texts.reserve(responses.size());
    for (const ResponsesLogModel &response : responses)
        texts.push_back(response.responses);
    if (texts == m_rescued)
        return;
    if (m_autosave->keepAside(responses))
        m_rescued = std::move(texts);
}

void ExamFormScreen::onAutosaved()
{
    if (m_storageWarning->isHidden() || m_autosave->hasUnsavedChanges())
        return;
    m_storageWarning->hide();
    m_rescued.clear();
    printToConsole("Saving works again");
    // What was rescued meanwhile is stored now, with anything rescued before.
    m_autosave->storeKeptAside();
}
