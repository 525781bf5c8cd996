#pragma once

#include "blocs/delivery/exam_on_screen.h"
#include "data/models/exam_model.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class AnswerAutosave;
class ExamFormAppbar;
class ExamFormBloc;
class ExamFormItemWidget;
class ExamTimerBloc;
class QStackedWidget;
class QuestionListWidget;
class QuestionPager;
class StorageWarningBanner;
class WindowBloc;

// The screen on which a student takes one exam: the questions one page at a
// time, the countdown, the focus guard, and every way to submit. It owns the
// visit's three containers and decides when the answers are saved. There is
// no way back from it: every way out closes the app window, and the answers
// are saved on each of them.
class ExamFormScreen final : public QWidget {
    Q_OBJECT

public:
    ExamFormScreen(ExamModel exam, std::int64_t userId, QWidget *parent = nullptr);

    const ExamModel &exam() const { return m_exam; }
    std::int64_t userId() const { return m_userId; }

    // Writes every answer to the local log.
    void saveResponse();
    // The answer records, one per question in question order, as typed so far.
    std::vector<ResponsesLogModel> getResponses() const;
    // The window has lost the focus.
    void onWindowBlur();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The page of the current question; null for an exam without questions.
    ExamFormItemWidget *currentPage() const;
    // Every way out closes the window: the answers typed since the last save
    // are written first, and the process ends only once that write has landed.
    void saveBeforeClosing();
    void submitAndClose();
    void confirmSubmission();
    void showQuestion(int index);
    // The page of that question, built on first use.
    ExamFormItemWidget *buildPage(int index);
    // Typing goes into the current question's answer from now on.
    void focusCurrentAnswer();
    // A dialog over the screen went: with none left, back to the answer.
    void focusAnswerAfterDialog();
    void reactToTimer();
    // Says the time left, as the key for it asks.
    void sayTimeLeft();
    void reactToWindowGuard();
    void reactToAnswers();
    // A write of the answers failed: warn, keep them in the rescue file
    // (when they changed since it last took them), try again.
    void onStorageFault(const QString &reason);
    void onAutosaved();

    ExamModel m_exam;
    // Keeps the background delivery away while the student is at it.
    ExamOnScreen m_onScreen;
    std::int64_t m_userId;
    ExamFormBloc *m_examFormBloc;
    ExamTimerBloc *m_examTimerBloc;
    WindowBloc *m_windowBloc;
    QuestionPager *m_tabController;
    // Writes each answer while it is typed, between the save moments.
    AnswerAutosave *m_autosave;
    ExamFormAppbar *m_appBar;
    StorageWarningBanner *m_storageWarning;
    QuestionListWidget *m_questionList;
    QStackedWidget *m_pages;
    // Built when first shown: an exam may have a hundred questions.
    std::vector<QPointer<ExamFormItemWidget>> m_builtPages;
    bool m_timerStarted = false;
    bool m_closing = false;
    // The time left at the countdown's latest state, in seconds; -1 while it shows none.
    int m_secondsLeft = -1;
    // The answers as the rescue file last took them: a fault that lasts
    // rewrites it only when the student has typed since.
    std::vector<std::optional<std::string>> m_rescued;
};
