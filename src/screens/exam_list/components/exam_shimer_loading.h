#pragma once

#include <QTimer>
#include <QWidget>

// What the exam list shows while it reads: six blank tiles, three a row,
// under a light sweeping from mid grey to light grey.
class ExamShimerLoading final : public QWidget {
    Q_OBJECT

public:
    static constexpr int Columns = 3;
    static constexpr int Tiles = 6;
    static constexpr int TileHeight = 250;
    static constexpr int Spacing = 10;

    explicit ExamShimerLoading(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer m_tick;
    qreal m_phase = 0; // 0 to 1: where the sweep is across the width
};
