#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

// Notice, on X11, each time the window manager makes another window active
// (the root window's _NET_ACTIVE_WINDOW changes), also while this app's
// window is not the active one. Does nothing elsewhere.
class ActiveWindowWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit ActiveWindowWatch(QObject *parent = nullptr);
    ~ActiveWindowWatch() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

Q_SIGNALS:
    void changed();

private:
    quint32 m_root = 0;
    quint32 m_atom = 0;
};
