#pragma once

#include <QObject>

// Which question of the exam is shown: an index among a fixed number of
// questions. The page switch itself is instant; every move is announced once
// the index has changed, and the screen follows it.
class QuestionPager final : public QObject {
    Q_OBJECT

public:
    explicit QuestionPager(int length, QObject *parent = nullptr);

    int index() const { return m_index; }
    int length() const { return m_length; }
    bool isLast() const { return m_index == m_length - 1; }

    // Moves to index, kept inside the questions; staying put announces nothing.
    void moveTo(int index);

Q_SIGNALS:
    // The index is now index.
    void indexChanged(int index);
    // A move was asked for, also one that stayed put; the pager is at index.
    void visited(int index);

private:
    int m_index = 0;
    int m_length;
};
