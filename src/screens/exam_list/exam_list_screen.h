#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>

class ExamBloc;
class QVBoxLayout;

// The exams of one class for the signed-in student, one card each, with the
// actions their dates and statuses allow. Makes its own exam container and
// reads the list once, as it is made; a card whose answers the background
// delivery takes meanwhile is made anew from the container's state.
class ExamListScreen final : public QWidget {
    Q_OBJECT

public:
    // At most, where the window has room for them.
    static constexpr int Columns = 3;
    static constexpr int Spacing = 10;

    ExamListScreen(std::int64_t classListId, std::int64_t userId, QWidget *parent = nullptr);

    std::int64_t classListId() const { return m_classListId; }
    std::int64_t userId() const { return m_userId; }
    ExamBloc *examBloc() const { return m_examBloc; }
    // What the list area shows now.
    QWidget *body() const { return m_body; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showState();
    void reactToState();
    QWidget *createCardGrid();
    // The list came again with the same exams (a delivery ended): makes
    // anew only the cards whose delivery changed. False when the grid
    // shown is not of these exams.
    bool renewChangedCards();
    void setBody(QWidget *body);
    void setDialogsVisible(bool visible);

    std::int64_t m_classListId;
    std::int64_t m_userId;
    ExamBloc *m_examBloc;
    QVBoxLayout *m_bodyLayout;
    QPointer<QWidget> m_body;
};
