#pragma once

#include "platform/ui/modal_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <functional>

// Opens a dialog over a page, as a screen does.
using DialogOpener = std::function<ModalDialog *(QWidget *page)>;
Q_DECLARE_METATYPE(DialogOpener)

// The texts a student sees in root, in reading order: line by line from the
// top, left to right within a line.
inline QStringList visibleTexts(QWidget *root)
{
    QList<QLabel *> labels;
    for (QLabel *label : root->findChildren<QLabel *>()) {
        if (label->isVisibleTo(root) && !label->text().isEmpty())
            labels << label;
    }
    const auto centreOf = [root](const QWidget *widget) { return widget->mapTo(root, widget->rect().center()); };
    std::stable_sort(labels.begin(), labels.end(), [&](const QLabel *a, const QLabel *b) {
        const QPoint pa = centreOf(a);
        const QPoint pb = centreOf(b);
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    QStringList texts;
    for (const QLabel *label : labels)
        texts << label->text();
    return texts;
}

// The buttons a student sees in root, left to right.
inline QList<QPushButton *> visibleButtons(QWidget *root)
{
    QList<QPushButton *> buttons;
    for (QPushButton *button : root->findChildren<QPushButton *>()) {
        if (button->isVisibleTo(root))
            buttons << button;
    }
    std::stable_sort(buttons.begin(), buttons.end(), [root](const QPushButton *a, const QPushButton *b) {
        return a->mapTo(root, QPoint()).x() < b->mapTo(root, QPoint()).x();
    });
    return buttons;
}

inline QStringList buttonTexts(QWidget *root)
{
    QStringList texts;
    for (const QPushButton *button : visibleButtons(root))
        texts << button->text();
    return texts;
}

// The button with text in root; null when there is none to see.
inline QPushButton *buttonNamed(QWidget *root, const QString &text)
{
    for (QPushButton *button : visibleButtons(root)) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// What the dialogs open over window are, oldest first: each content's
// object name, capitalised ("DeactivateDialog"). One class may serve more
// than one dialog, so the name tells them apart.
inline QStringList openDialogKinds(const QWidget *window)
{
    QStringList kinds;
    for (const ModalDialog *dialog : ModalDialog::openDialogs(window)) {
        QString kind = dialog->content()->objectName();
        if (!kind.isEmpty())
            kind[0] = kind[0].toUpper();
        kinds << kind;
    }
    return kinds;
}
