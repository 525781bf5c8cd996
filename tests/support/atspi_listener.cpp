/*
 * Asks the session bus for the address of the accessibility bus, opens a connection there, and
 * turns each "showing" signal into a stored role and name. The constructor works in a fixed order:
 * connect, hook up the slot, then register the event with the registry. After that everything is
 * driven by the event loop: onStateChanged() sends two queries per signal, and an entry reaches
 * m_appeared once both have been answered. The query methods read only that list, so a caller has
 * to let the event loop run before it looks.
 */
#include "support/atspi_listener.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusVariant>

#include <memory>

namespace {

QDBusConnection connectToAccessibilityBus(QString *error)
{
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                      QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusReply<QString> address = QDBusConnection::sessionBus().call(ask);
    if (!address.isValid()) {
        *error = QStringLiteral("no AT-SPI bus: ") + address.error().message();
        // A connection built from an empty name is never connected, so isConnected() is false on
        // it.
        return QDBusConnection(QString());
    }
    // QtDBus files the connection under this name, and a later call with the same name in this
    // process gets that connection back.
    return QDBusConnection::connectToBus(address.value(), QStringLiteral("atspi-listener"));
}

} // namespace

AtSpiListener::AtSpiListener() : m_bus(connectToAccessibilityBus(&m_error))
{
    if (!m_error.isEmpty())
        return;
    if (!m_bus.isConnected()) {
        m_error = QStringLiteral("could not connect to the AT-SPI bus");
        return;
    }
    // QtDBus takes signals from other processes' objects only by slot name.
    if (!m_bus.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                       QStringLiteral("StateChanged"), this, SLOT(onStateChanged(QDBusMessage)))) {
        m_error = QStringLiteral("could not listen for state changes");
        return;
    }
    // Applications send events only while someone has asked the registry for them.
    QDBusMessage subscribe = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.atspi.Registry"),
                                                            QStringLiteral("/org/a11y/atspi/registry"),
                                                            QStringLiteral("org.a11y.atspi.Registry"),
                                                            QStringLiteral("RegisterEvent"));
    subscribe << QStringLiteral("object:state-changed:showing");
    // A blocking call, made after the slot is hooked up so that no event sent right after
    // registration is missed.
    const QDBusMessage answer = m_bus.call(subscribe);
    if (answer.type() == QDBusMessage::ErrorMessage)
        m_error = QStringLiteral("the registry refused: ") + answer.errorMessage();
}

// The whole name has to match, case included.
bool AtSpiListener::heardNotification(const QString &name) const
{
    return notifications().contains(name);
}

// The order is that in which entries were completed, which can differ from the order of the
// signals. A name that appeared twice is listed twice.
QStringList AtSpiListener::notifications() const
{
    QStringList names;
    for (const Appearance &appearance : m_appeared) {
        if (appearance.role == NotificationRole)
            names << appearance.name;
    }
    return names;
}

void AtSpiListener::onStateChanged(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    // The second argument is 1 when the state is gained and 0 when it is lost: "showing", 1 goes
    // on, "showing", 0 is dropped. The size check comes first because at() needs a valid index.
    if (arguments.size() < 2 || arguments.at(0).toString() != QLatin1String("showing") || arguments.at(1).toInt() != 1)
        return;
    // Asked without waiting: the object may well live in this very process,
    // whose bridge answers on this thread's event loop.
    const QString service = message.service();
    const QString path = message.path();
    auto appearance = std::make_shared<Appearance>();
    // Counts the replies still due: 2, then 1, then 0, when the entry is stored. Both callbacks
    // share it and the entry, which outlive this call. A clear() in between does not stop a
    // pending entry from being added.
    auto pending = std::make_shared<int>(2);
    const auto done = [this, appearance, pending] {
        if (--*pending == 0)
            m_appeared.push_back(*appearance);
    };
    QDBusMessage role = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.a11y.atspi.Accessible"),
                                                       QStringLiteral("GetRole"));
    auto *roleWatch = new QDBusPendingCallWatcher(m_bus.asyncCall(role), this);
    connect(roleWatch, &QDBusPendingCallWatcher::finished, this, [appearance, done](QDBusPendingCallWatcher *watch) {
        // A failed reply leaves the role at 0 but still counts, so the entry is stored and
        // notifications() skips it.
        const QDBusPendingReply<uint> reply = *watch;
        if (reply.isValid())
            appearance->role = reply.value();
        watch->deleteLater();
        done();
    });
    QDBusMessage name = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    name << QStringLiteral("org.a11y.atspi.Accessible") << QStringLiteral("Name");
    auto *nameWatch = new QDBusPendingCallWatcher(m_bus.asyncCall(name), this);
    connect(nameWatch, &QDBusPendingCallWatcher::finished, this, [appearance, done](QDBusPendingCallWatcher *watch) {
        // Properties.Get wraps its result in a variant, so the string has to be unwrapped.
        const QDBusPendingReply<QDBusVariant> reply = *watch;
        if (reply.isValid())
            appearance->name = reply.value().variant().toString();
        watch->deleteLater();
        done();
    });
}
