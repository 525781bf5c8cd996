#pragma once

#include "blocs/exam_form/answer_autosave.h"
#include "blocs/exam_form/exam_form_bloc.h"
#include "blocs/exam_timer/exam_timer_bloc.h"
#include "blocs/window/window_bloc.h"
#include "platform/state/container_link.h"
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

// A container the owner was given, found through its link among the
// owner's children; null when it has none of that kind.
template <class Container>
Container *containerOf(const QObject *owner)
{
    for (const ContainerLink *link : owner->findChildren<ContainerLink *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (auto *container = dynamic_cast<Container *>(link->container()))
            return container;
    }
    return nullptr;
}

// The exam screen's three containers: its answers, its countdown, its focus guard.
inline ExamFormBloc *examFormBlocOf(const ExamFormScreen *screen)
{
    return containerOf<ExamFormBloc>(screen);
}

inline ExamTimerBloc *examTimerBlocOf(const ExamFormScreen *screen)
{
    return containerOf<ExamTimerBloc>(screen);
}

inline WindowBloc *windowBlocOf(const ExamFormScreen *screen)
{
    return containerOf<WindowBloc>(screen);
}
