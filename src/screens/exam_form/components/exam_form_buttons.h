#pragma once

#include <QPointer>
#include <QWidget>

class QPushButton;
class QuestionPager;

// The bar under a question: "Previous" on the left; on the right "Next",
// which asks for a save and then moves on, or "Submit" on the last question.
class ExamFormButtons final : public QWidget {
    Q_OBJECT

public:
    explicit ExamFormButtons(QuestionPager *tabController, QWidget *parent = nullptr);

    QPushButton *previousButton() const { return m_previous; }
    // "Next", or "Submit" on the last question.
    QPushButton *forwardButton() const { return m_forward; }

Q_SIGNALS:
    // "Next" was pressed: the answers are to be saved before the move.
    void saveRequested();
    // "Submit" was pressed on the last question.
    void submitRequested();

private:
    void goBack();
    void goForward();
    void updateForwardButton();

    QPointer<QuestionPager> m_tabController;
    QPushButton *m_previous;
    QPushButton *m_forward;
};
