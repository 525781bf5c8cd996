#pragma once

#include <QWidget>

// What the class list shows while it loads: six blank tiles, three a row,
// under a shimmer. The exam list loads behind the same picture.
class ClassListShimmerLoading final : public QWidget {
    Q_OBJECT

public:
    static constexpr int TileCount = 6;
    static constexpr int Columns = 3;
    static constexpr int Spacing = 10;
    static constexpr int TileHeight = 250;

    explicit ClassListShimmerLoading(QWidget *parent = nullptr);
};
