#pragma once

#include <QColor>
#include <QString>

// How a modal dialog behaves.
struct ModalDialogOptions {
    // Dialogs stay open on a click outside them unless this is set; Escape
    // follows the same rule.
    bool dismissOnBarrierClick = false;
    // The dialog's title, its name for screen readers; without one, the
    // content's accessible name is used.
    QString title;
    // Black at 50 % opacity over the page behind.
    QColor barrierColor = QColor(0, 0, 0, 128);
    // Paint the rounded dialog surface behind the content.
    bool surface = true;
    int surfaceRadius = 12;
    // The content's width as a share of the window's (0.4 for 40 %); 0 lets
    // the content choose.
    qreal widthFactor = 0;
};
