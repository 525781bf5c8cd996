/*
 * Draws a still grid of white tiles and lays one animated effect over their common parent. The
 * tiles give the effect its shape, so they must paint a background of their own.
 */
#include "screens/class_list/components/class_list_shimmer_loading.h"

#include "platform/ui/shimmer.h"
#include "widgets/theme.h"

#include <QGridLayout>
#include <QVBoxLayout>

ClassListShimmerLoading::ClassListShimmerLoading(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("classListShimmerLoading"));
    setAccessibleName(QStringLiteral("Loading"));

    // The tiles sit on a transparent sheet: the shimmer paints only them.
    auto *tiles = new QWidget(this);
    tiles->setObjectName(QStringLiteral("shimmerTiles"));
    auto *grid = new QGridLayout(tiles);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(Spacing);
    for (int i = 0; i < TileCount; ++i) {
        auto *tile = new QWidget(tiles);
        tile->setObjectName(QStringLiteral("shimmerTile"));
        tile->setFixedHeight(TileHeight);
        // A plain child widget does not fill its background by default; without this the white
        // palette colour would not be painted.
        tile->setAutoFillBackground(true);
        QPalette white = tile->palette();
        white.setColor(QPalette::Window, Qt::white);
        tile->setPalette(white);
        grid->addWidget(tile, i / Columns, i % Columns);
    }
    // One effect on the container covers all six tiles together; the container takes ownership of
    // it.
    tiles->setGraphicsEffect(new Shimmer(Theme::Grey, Theme::Grey300, tiles));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Equal stretches above and below keep the tiles vertically centred.
    column->addStretch();
    column->addWidget(tiles);
    column->addStretch();
}
