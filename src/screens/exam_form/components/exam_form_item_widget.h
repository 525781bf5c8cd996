#pragma once

#include "data/models/exam_item_model.h"
#include "data/models/responses_log_model.h"

#include <QWidget>

class ExamFormButtons;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QuestionPager;

// One question's page: its bar, the question, the answer field and the
// buttons. Every change of the answer is written into response at once (in
// memory); the page starts from it, so a page built again shows the answer.
class ExamFormItemWidget final : public QWidget {
    Q_OBJECT

public:
    // The least height the answer field keeps on a small window, some
    // lines of its font; on a larger one it takes all the height the
    // question leaves.
    int minimumAnswerHeight() const;

    // response must outlive the page: it is the screen's answer record.
    ExamFormItemWidget(const ExamItemModel &item, int position, ResponsesLogModel &response,
                       QuestionPager *tabController, QWidget *parent = nullptr);

    QString title() const;
    QPlainTextEdit *answerField() const { return m_answer; }
    ExamFormButtons *buttons() const { return m_buttons; }

Q_SIGNALS:
    // The student changed the answer; the record holds the new text.
    void answerChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static constexpr int PageMargin = 16;
    static constexpr int Gap = 20;
    static constexpr int MinimumQuestionHeight = 48;
    static constexpr int MinimumAnswerLines = 3;

    void fitQuestion();
    void alignAnswer();

    ResponsesLogModel &m_response;
    QLabel *m_title;
    QLabel *m_description;
    QScrollArea *m_questionScroll;
    QPlainTextEdit *m_answer;
    ExamFormButtons *m_buttons;
};
