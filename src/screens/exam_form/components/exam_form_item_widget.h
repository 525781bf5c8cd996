#pragma once

#include "data/models/exam_item_model.h"
#include "data/models/responses_log_model.h"

#include <QWidget>

class ExamFormButtons;
class QLabel;
class QPlainTextEdit;
class QuestionPager;

// One question's page: its bar, the question, the answer field and the
// buttons. Every change of the answer is written into response at once (in
// memory); the page starts from it, so a page built again shows the answer.
class ExamFormItemWidget final : public QWidget {
    Q_OBJECT

public:
    static constexpr int AnswerFieldHeight = 600;

    // response must outlive the page: it is the screen's answer record.
    ExamFormItemWidget(const ExamItemModel &item, int position, ResponsesLogModel &response,
                       QuestionPager *tabController, QWidget *parent = nullptr);

    QString title() const;
    QPlainTextEdit *answerField() const { return m_answer; }
    ExamFormButtons *buttons() const { return m_buttons; }

Q_SIGNALS:
    // The student changed the answer; the record holds the new text.
    void answerChanged();

private:
    ResponsesLogModel &m_response;
    QLabel *m_title;
    QPlainTextEdit *m_answer;
    ExamFormButtons *m_buttons;
};
