/*
 * Lays cards out in rows whose column count follows the width. arrange() serves both measuring and
 * placing: heightForWidth() runs it without moving anything and setGeometry() runs it to position
 * the cards, so both follow the same rules. The column count comes from columnsFor(), fed with the
 * largest minimum width among the items that are not empty. The layout owns the items in m_items,
 * and their order there is the order on screen.
 */
#include "platform/ui/card_grid_layout.h"

#include <QWidget>

#include <algorithm>

CardGridLayout::CardGridLayout(int maxColumns, int spacing, QWidget *parent)
    : QLayout(parent), m_maxColumns(std::max(1, maxColumns))
{
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

CardGridLayout::~CardGridLayout()
{
    // takeAt() hands over ownership of the item, and its null for an empty list ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

int CardGridLayout::columnsFor(int width, int cardWidth, int spacing, int maxColumns)
{
    // Without a card width there is nothing to divide by once the spacing is 0 too, so the maximum
    // is taken.
    if (cardWidth <= 0)
        return std::max(1, maxColumns);
    // n cards take n * cardWidth + (n - 1) * spacing.
    const int fitting = (width + spacing) / (cardWidth + spacing);
    // With cards of 200 and a spacing of 10, a width of 620 gives 630 / 210 = 3 columns and 619
    // gives 2. Less than one card's width gives 0, raised to 1, so callers can divide by the
    // result.
    return std::clamp(fitting, 1, std::max(1, maxColumns));
}

int CardGridLayout::columns() const
{
    const QRect area = contentsRect();
    return columnsFor(area.width(), leastCardWidth(), spacing(), m_maxColumns);
}

bool CardGridLayout::replace(QWidget *card, QWidget *replacement)
{
    for (qsizetype at = 0; at < m_items.size(); ++at) {
        if (m_items[at]->widget() != card)
            continue;
        addChildWidget(replacement);
        // Deletes only the layout item: card itself lives on as a widget, neither hidden nor
        // deleted here.
        delete m_items[at];
        m_items[at] = new QWidgetItem(replacement);
        invalidate();
        return true;
    }
    return false;
}

void CardGridLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int CardGridLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *CardGridLayout::itemAt(int index) const
{
    // value() returns null for an index out of range, which is how code walking a layout finds its
    // end.
    return m_items.value(index);
}

QLayoutItem *CardGridLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

Qt::Orientations CardGridLayout::expandingDirections() const
{
    return Qt::Horizontal;
}

bool CardGridLayout::hasHeightForWidth() const
{
    return true;
}

int CardGridLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    return arrange(QRect(0, 0, width - margins.left() - margins.right(), 0), false) + margins.top() + margins.bottom();
}

QSize CardGridLayout::sizeHint() const
{
    // As wide as a full row of cards wants.
    int cardWidth = 0;
    for (const QLayoutItem *item : m_items)
        cardWidth = std::max(cardWidth, item->sizeHint().width());
    // Fewer cards than maxColumns ask only for their own columns: two cards 200 wide, with a
    // spacing of 10 and a maximum of 3, want 410.
    const int columns = std::min<int>(m_maxColumns, std::max<qsizetype>(1, m_items.size()));
    const int width = columns * cardWidth + (columns - 1) * spacing();
    const QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(), heightForWidth(width + margins.left() + margins.right()));
}

QSize CardGridLayout::minimumSize() const
{
    // One card wide and one row high: the height the width gives is
    // heightForWidth's, or a scroll area around the grid would always
    // make room for a single column.
    const QMargins margins = contentsMargins();
    int rowHeight = 0;
    for (const QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            rowHeight = std::max(rowHeight, item->minimumSize().height());
    }
    return QSize(leastCardWidth() + margins.left() + margins.right(), rowHeight + margins.top() + margins.bottom());
}

void CardGridLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect.marginsRemoved(contentsMargins()), true);
}

int CardGridLayout::leastCardWidth() const
{
    int least = 0;
    for (const QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            least = std::max(least, item->minimumSize().width());
    }
    return least;
}

int CardGridLayout::arrange(const QRect &rect, bool place) const
{
    const int columns = columnsFor(rect.width(), leastCardWidth(), spacing(), m_maxColumns);
    // Rounds down to whole pixels: 3 columns in 622 with a spacing of 10 are 602 / 3 = 200 wide,
    // and 2 pixels stay free at the right.
    const int columnWidth = std::max(0, (rect.width() - (columns - 1) * spacing()) / columns);
    int y = rect.top();
    int used = 0;
    QList<QLayoutItem *> shown;
    for (QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            shown.append(item);
    }
    for (qsizetype start = 0; start < shown.size(); start += columns) {
        const qsizetype end = std::min<qsizetype>(start + columns, shown.size());
        int rowHeight = 0;
        for (qsizetype at = start; at < end; ++at) {
            const QLayoutItem *item = shown.at(at);
            int height = item->hasHeightForWidth() ? item->heightForWidth(columnWidth) : item->sizeHint().height();
            height = std::clamp(height, item->minimumSize().height(), item->maximumSize().height());
            rowHeight = std::max(rowHeight, height);
        }
        // Placing waits until the whole row is measured, because each card gets the full row
        // height.
        if (place) {
            for (qsizetype at = start; at < end; ++at) {
                const int x = rect.left() + int(at - start) * (columnWidth + spacing());
                shown.at(at)->setGeometry(QRect(x, y, columnWidth, rowHeight));
            }
        }
        y += rowHeight + spacing();
        // Takes off the gap after the last row: rows of 50 and 80 with a spacing of 10 bring y to
        // 150 and the height to 140. With no card shown it stays 0.
        used = y - spacing() - rect.top();
    }
    return used;
}
