#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QPushButton;
class QScrollArea;
class QuestionPager;

// The column left of the questions: "Question 1", "Question 2"... and
// "Submit". The current question's entry is tinted; picking one moves there
// without saving.
class QuestionListWidget final : public QWidget {
    Q_OBJECT

public:
    QuestionListWidget(QuestionPager *tabController, QWidget *parent = nullptr);

    QList<QPushButton *> questionEntries() const { return m_entries; }
    QPushButton *submitEntry() const { return m_submit; }
    // Whether question index holds an answer, as its entry tells a screen reader.
    void setAnswered(int index, bool answered);

Q_SIGNALS:
    void submitRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Never narrower than its entries: its share of a narrow window, or
    // one at a large scale or font, would cut "Question 1".
    void keepEntriesWhole();

    void highlight(int index);
    void describe(int index);

    QPointer<QuestionPager> m_tabController;
    QList<QPushButton *> m_entries;
    QList<bool> m_answered;
    QPushButton *m_submit;
    QWidget *m_entriesArea = nullptr;
    QScrollArea *m_scroll = nullptr;
};
