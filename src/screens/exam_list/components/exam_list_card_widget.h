#pragma once

#include "data/models/exam_model.h"

#include <QFrame>
#include <QPointer>

#include <cstdint>

class ExamBloc;
struct ExamCardRules;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QMenu;
class QToolButton;

// One exam of the list: its title, counts and time limit, and what can be
// done with it now. The buttons and the menu are worked out from the clock
// and the stored statuses when the card is made; nothing changes them later.
// A line above the buttons says whether the answers wait to be sent or
// shows the receipt of what the school took. When the background delivery
// takes the answers, the list makes the card anew from its container.
class ExamListCardWidget final : public QFrame {
    Q_OBJECT

public:
    // At the stock desktop font; it grows with the desktop's font.
    static constexpr int Height = 200;

    ExamListCardWidget(ExamModel exam, ExamBloc *examBloc, std::int64_t userId, QWidget *parent = nullptr);

    const ExamModel &exam() const { return m_exam; }

    // Null when the card does not offer them.
    QPushButton *startExamButton() const { return m_startExam; }
    // "Resubmit", or "Submitted" shown disabled.
    QPushButton *submissionButton() const { return m_submissionButton; }
    QToolButton *menuButton() const { return m_menu; }
    // The menu the button opens ("Reopen Exam"), or null with no button.
    QMenu *menu() const { return m_popup; }
    // "Answers waiting to be sent", the receipt's line, or empty.
    QString deliveryText() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QHBoxLayout *createHeader(const QString &term, const ExamCardRules &rules);
    QHBoxLayout *createActions(const ExamCardRules &rules);
    void startExam();
    void resubmit();
    void reopen();
    // Opens the menu under its button, within the card's own column.
    void showMenu();
    // The page the dialogs belong to: they outlive this card, which the
    // list drops once access is granted or refused.
    QWidget *page();
    void showDelivery(const ExamCardRules &rules);

    ExamModel m_exam;
    QPointer<ExamBloc> m_examBloc;
    std::int64_t m_userId;
    QLabel *m_title;
    QMenu *m_popup = nullptr;
    QLabel *m_delivery;
    QPushButton *m_startExam = nullptr;
    QPushButton *m_submissionButton = nullptr;
    QToolButton *m_menu = nullptr;
};
