/*
 * Gives marked widgets their accessible role. Each mark function stores the role in a dynamic
 * property of the widget, and a factory registered with QAccessible reads it back when Qt builds
 * the widget's interface.
 */
#include "platform/ui/accessible_group.h"

#include <QWidget>

namespace {

constexpr char RoleProperty[] = "veltraAccessibleRole";

QAccessibleInterface *roleFactory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    // Stays false for a widget without the property; the null returned then leaves the widget to
    // Qt's other factories.
    bool given = false;
    const int role = widget->property(RoleProperty).toInt(&given);
    return given ? new AccessibleGroup(widget, static_cast<QAccessible::Role>(role)) : nullptr;
}

} // namespace

AccessibleGroup::AccessibleGroup(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

void AccessibleGroup::install()
{
    // A static initialiser runs once, so marking many widgets registers a single factory.
    static const bool installed = [] {
        QAccessible::installFactory(&roleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void AccessibleGroup::mark(QWidget *widget, const QString &name)
{
    install();
    widget->setProperty(RoleProperty, int(QAccessible::Grouping));
    widget->setAccessibleName(name);
}

void AccessibleGroup::markAsAlert(QWidget *widget)
{
    install();
    widget->setProperty(RoleProperty, int(QAccessible::AlertMessage));
}

void AccessibleGroup::markAsNotification(QWidget *widget)
{
    install();
    widget->setProperty(RoleProperty, int(QAccessible::Notification));
}
