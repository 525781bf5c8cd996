#pragma once

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <algorithm>

// Tab against reading order: where Tab really goes, pressed from widget to
// widget, and the order in which a student reads the same controls.
namespace TabOrder {

// Whether Tab may stop at widget, as the student sees root.
inline bool isTabStop(const QWidget *widget, const QWidget *root)
{
    return widget->isVisibleTo(root) && widget->isEnabled() && !widget->focusProxy()
           && (widget->focusPolicy() & Qt::TabFocus);
}

// The children of parent, top line first, each line left to right. A child
// joins a line when it starts above the bottom of the line's first child, so
// side-by-side columns form one line.
inline QList<QWidget *> childrenInReadingOrder(const QWidget *parent, const QWidget *root)
{
    QList<QWidget *> children;
    for (QObject *object : parent->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (child && !child->isWindow() && child->isVisibleTo(root))
            children << child;
    }
    std::stable_sort(children.begin(), children.end(),
                     [](const QWidget *a, const QWidget *b) { return a->geometry().top() < b->geometry().top(); });
    QList<QWidget *> ordered;
    for (qsizetype start = 0; start < children.size();) {
        qsizetype end = start + 1;
        while (end < children.size() && children[end]->geometry().top() <= children[start]->geometry().bottom())
            ++end;
        QList<QWidget *> line = children.mid(start, end - start);
        std::stable_sort(line.begin(), line.end(), [](const QWidget *a, const QWidget *b) {
            return a->geometry().left() < b->geometry().left();
        });
        ordered << line;
        start = end;
    }
    return ordered;
}

inline void collectStops(const QWidget *parent, const QWidget *root, QList<QWidget *> &stops)
{
    for (QWidget *child : childrenInReadingOrder(parent, root)) {
        if (isTabStop(child, root))
            stops << child;
        collectStops(child, root, stops);
    }
}

// The tab stops in root in reading order: a block before what it holds,
// blocks top to bottom, and left to right on one line.
inline QList<QWidget *> stopsInReadingOrder(const QWidget *root)
{
    QList<QWidget *> stops;
    collectStops(root, root, stops);
    return stops;
}

// Where Tab goes: the focus put on first, then after each of count presses.
inline QList<QWidget *> tabFrom(QWidget *first, qsizetype count)
{
    first->setFocus(Qt::TabFocusReason);
    QList<QWidget *> visited{QApplication::focusWidget()};
    for (qsizetype press = 0; press < count; ++press) {
        QWidget *focused = QApplication::focusWidget();
        if (!focused)
            break;
        QTest::keyClick(focused, Qt::Key_Tab);
        visited << QApplication::focusWidget();
    }
    return visited;
}

// A widget as a failure message names it: its name and where it sits in root.
inline QString describe(const QWidget *widget, const QWidget *root)
{
    if (!widget)
        return QStringLiteral("(nothing)");
    QString name = widget->objectName();
    if (name.isEmpty())
        name = widget->accessibleName();
    if (name.isEmpty())
        name = QString::fromLatin1(widget->metaObject()->className());
    const QPoint at = widget->mapTo(root->window(), QPoint());
    return QStringLiteral("%1@%2,%3").arg(name).arg(at.x()).arg(at.y());
}

inline QStringList describe(const QList<QWidget *> &widgets, const QWidget *root)
{
    QStringList names;
    for (const QWidget *widget : widgets)
        names << describe(widget, root);
    return names;
}

// The accessible names of the stops in reading order, joined for a readable failure.
inline QString stopNames(const QWidget *root)
{
    QStringList names;
    for (const QWidget *stop : stopsInReadingOrder(root))
        names << (stop->accessibleName().isEmpty() ? describe(stop, root) : stop->accessibleName());
    return names.join(QStringLiteral(", "));
}

// Once round root with Tab from its first stop in reading order: the stops
// visited, described, and back to the first. Compare with expectedRound().
inline QString tabRound(QWidget *root)
{
    const QList<QWidget *> stops = stopsInReadingOrder(root);
    if (stops.isEmpty())
        return {};
    return describe(tabFrom(stops.first(), stops.size()), root).join(QStringLiteral(" > "));
}

// The same round in reading order.
inline QString expectedRound(const QWidget *root)
{
    QList<QWidget *> stops = stopsInReadingOrder(root);
    if (!stops.isEmpty())
        stops << stops.first();
    return describe(stops, root).join(QStringLiteral(" > "));
}

} // namespace TabOrder
