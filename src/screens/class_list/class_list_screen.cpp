#include "screens/class_list/class_list_screen.h"

#include "blocs/class_list_student/class_list_student_bloc.h"
#include "platform/ui/card_grid_layout.h"
#include "platform/ui/modal_dialog.h"
#include "screens/class_list/components/class_list_item_widget.h"
#include "screens/class_list/components/class_list_shimmer_loading.h"
#include "widgets/app_bar_widget.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

ClassListScreen::ClassListScreen(ClassListStudentBloc &bloc, StudentModel student, QWidget *parent)
    : QWidget(parent), m_bloc(bloc), m_student(std::move(student)), m_body(new QScrollArea(this))
{
    setObjectName(QStringLiteral("classListScreen"));
    m_body->setObjectName(QStringLiteral("classListBody"));
    // Not a stop of its own: Tab goes to the controls in it and scrolls them into view.
    m_body->setFocusPolicy(Qt::NoFocus);
    m_body->setWidgetResizable(true);
    m_body->setFrameShape(QFrame::NoFrame);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new AppBarWidget(QStringLiteral("C L A S S  L I S T"), false, this);
    column->addWidget(m_bar);
    auto *margin = new QVBoxLayout;
    margin->setContentsMargins(8, 8, 8, 8);
    margin->addWidget(m_body);
    column->addLayout(margin, 1);

    connect(&m_bloc, &BlocNotifier::stateChanged, this, &ClassListScreen::showState);
    showState();
}

void ClassListScreen::showState()
{
    const ClassListStudentState &state = m_bloc.state();
    QWidget *content = nullptr;
    if (std::holds_alternative<ClassListStudentLoadingState>(state)) {
        content = new ClassListShimmerLoading;
    } else if (const auto *loaded = std::get_if<ClassListStudentLoadedState>(&state)) {
        content = new QWidget;
        content->setObjectName(QStringLiteral("classListGrid"));
        // Three a row where they fit; fewer on a narrow or magnified screen.
        auto *grid = new CardGridLayout(Columns, Spacing, content);
        for (const ClassListStudentModel &classListStudent : loaded->classListStudents)
            grid->addWidget(new ClassListItemWidget(classListStudent, m_student, content));
    } else {
        content = new QWidget; // nothing read yet, or the read failed
        content->setObjectName(QStringLiteral("classListEmpty"));
    }
    m_body->setWidget(content); // deletes the previous body
    focusFirstClass();
}

void ClassListScreen::focusFirstClass()
{
    // Just signed in, the keyboard starts on the first class rather than on
    // the bar's "Close App", where the page's first stop would put it.
    auto *first = m_body->widget()->findChild<QPushButton *>(QStringLiteral("classListItemViewButton"));
    if (!first || !isVisible() || ModalDialog::topmostShown(window()))
        return;
    QWidget *focused = window()->focusWidget();
    const bool inBar = focused && m_bar->isAncestorOf(focused);
    if (!focused || focused == window() || !isAncestorOf(focused) || inBar)
        first->setFocus(Qt::OtherFocusReason);
}
