#pragma once

#include <QLayout>
#include <QList>

// Cards in rows of equal columns, at most maxColumns a row and as many as
// the width holds at the cards' least width: a narrow window, a large scale
// or a large desktop font gets fewer columns, never a card cut off at the
// right edge. Each row is as tall as its tallest card; the grid's height
// follows its width, so a scroll area around it scrolls the rows.
class CardGridLayout final : public QLayout {
public:
    CardGridLayout(int maxColumns, int spacing, QWidget *parent = nullptr);
    ~CardGridLayout() override;

    CardGridLayout(const CardGridLayout &) = delete;
    CardGridLayout &operator=(const CardGridLayout &) = delete;

    // How many columns of cards at least cardWidth wide fit in width with
    // spacing between them: from 1 to maxColumns.
    static int columnsFor(int width, int cardWidth, int spacing, int maxColumns);

    // The columns at the layout's present width.
    int columns() const;

    // Puts replacement where card is, in its place in the order; false
    // when card is not in the grid.
    bool replace(QWidget *card, QWidget *replacement);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    int leastCardWidth() const;
    // Lays the cards out in rect, or only measures when place is false;
    // returns the height used.
    int arrange(const QRect &rect, bool place) const;

    QList<QLayoutItem *> m_items;
    int m_maxColumns;
};
