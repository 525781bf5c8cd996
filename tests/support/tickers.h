#pragma once

#include <QMetaObject>
#include <QObject>
#include <QTimer>

// Takes the tick the one-second ticker of owner (its child QTimer named
// "ticker": the countdown widget's, the exam timer's) would take next, now,
// without waiting for it; nothing while it is not running. What the tick
// does reads the clocks as they stand.
inline void tickNow(const QObject *owner)
{
    auto *ticker = owner->findChild<QTimer *>(QStringLiteral("ticker"), Qt::FindDirectChildrenOnly);
    Q_ASSERT_X(ticker, "tickNow", "no ticker");
    if (ticker && ticker->isActive())
        QMetaObject::invokeMethod(ticker, "timeout", Qt::DirectConnection);
}
