#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVector>

// Listens on the AT-SPI bus as a screen reader does, for objects that
// appear: each "object:state-changed:showing" event, with the role and name
// that its object gives when asked. Orca reads out a notification (AT-SPI's
// role 101) as it appears; that is what the app's outcomes are said with.
//
// The bus comes from the session bus (org.a11y.Bus, started on demand); the
// app's own AT-SPI bridge must be on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1,
// under a real X server: the offscreen platform has no bridge).
class AtSpiListener final : public QObject {
    Q_OBJECT

public:
    static constexpr uint NotificationRole = 101;

    struct Appearance {
        uint role = 0;
        QString name;
    };

    AtSpiListener();

    // Empty once listening; else why not.
    QString error() const { return m_error; }
    // Everything seen appear so far whose role and name are known.
    const QVector<Appearance> &appeared() const { return m_appeared; }
    // Whether a notification of exactly that name appeared.
    bool heardNotification(const QString &name) const;
    // The names of the notifications that appeared, in order.
    QStringList notifications() const;
    void clear() { m_appeared.clear(); }

private Q_SLOTS:
    void onStateChanged(const QDBusMessage &message);

private:
    QDBusConnection m_bus;
    QString m_error;
    QVector<Appearance> m_appeared;
};
