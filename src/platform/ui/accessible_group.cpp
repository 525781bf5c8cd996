#include "platform/ui/accessible_group.h"

#include <QWidget>

namespace {

constexpr char GroupProperty[] = "veltraAccessibleGroup";

QAccessibleInterface *groupFactory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || !widget->property(GroupProperty).toBool())
        return nullptr;
    return new AccessibleGroup(widget);
}

} // namespace

AccessibleGroup::AccessibleGroup(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Grouping) {}

void AccessibleGroup::mark(QWidget *widget, const QString &name)
{
    static const bool installed = [] {
        QAccessible::installFactory(&groupFactory);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(GroupProperty, true);
    widget->setAccessibleName(name);
}
