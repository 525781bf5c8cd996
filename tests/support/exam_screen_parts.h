#pragma once

#include "blocs/exam_form/answer_autosave.h"
#include "screens/exam_form/components/exam_form_appbar.h"
#include "screens/exam_form/components/exam_form_item_widget.h"
#include "screens/exam_form/components/question_list_widget.h"
#include "screens/exam_form/components/question_pager.h"
#include "screens/exam_form/components/storage_warning_banner.h"
#include "screens/exam_form/exam_form_screen.h"

#include <QStackedWidget>

// The parts of an exam screen that tests work with, found among its
// children as a tool finds them: by type, or by object name.

inline QuestionPager *questionPagerOf(const ExamFormScreen *screen)
{
    return screen->findChild<QuestionPager *>();
}

inline ExamFormAppbar *appBarOf(const ExamFormScreen *screen)
{
    return screen->findChild<ExamFormAppbar *>();
}

inline QuestionListWidget *questionListOf(const ExamFormScreen *screen)
{
    return screen->findChild<QuestionListWidget *>();
}

inline AnswerAutosave *autosaveOf(const ExamFormScreen *screen)
{
    return screen->findChild<AnswerAutosave *>();
}

inline StorageWarningBanner *storageWarningOf(const ExamFormScreen *screen)
{
    return screen->findChild<StorageWarningBanner *>();
}

// The page of the current question; null for an exam without questions.
inline ExamFormItemWidget *currentPageOf(const ExamFormScreen *screen)
{
    auto *pages = screen->findChild<QStackedWidget *>(QStringLiteral("questionPages"));
    return pages ? qobject_cast<ExamFormItemWidget *>(pages->currentWidget()) : nullptr;
}
