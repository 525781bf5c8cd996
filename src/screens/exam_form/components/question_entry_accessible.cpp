/*
 * Gives marked buttons their own accessible interface. mark() registers a factory and sets a
 * property on the button; when Qt later asks for an interface, the factory finds the property and
 * returns this class, which adjusts state, name and actions and leaves the rest to
 * QAccessibleWidget.
 */
#include "screens/exam_form/components/question_entry_accessible.h"

#include <QAbstractButton>

namespace {

constexpr char EntryProperty[] = "veltraQuestionEntry";

QAccessibleInterface *entryFactory(const QString &, QObject *object)
{
    auto *button = qobject_cast<QAbstractButton *>(object);
    // Null leaves other objects to Qt's remaining factories.
    if (!button || !button->property(EntryProperty).toBool())
        return nullptr;
    return new QuestionEntryAccessible(button);
}

} // namespace

QuestionEntryAccessible::QuestionEntryAccessible(QAbstractButton *entry) : QAccessibleWidget(entry, QAccessible::Button)
{
}

QAbstractButton *QuestionEntryAccessible::entry() const
{
    return static_cast<QAbstractButton *>(widget());
}

QAccessible::State QuestionEntryAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = false;
    state.checked = false;
    return state;
}

QString QuestionEntryAccessible::text(QAccessible::Text t) const
{
    QString text = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && text.isEmpty())
        text = entry()->text();
    return text;
}

QStringList QuestionEntryAccessible::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    if (entry()->isEnabled())
        names.prepend(pressAction());
    return names;
}

void QuestionEntryAccessible::doAction(const QString &actionName)
{
    // click() emits clicked just as a mouse click does, so the same handlers run.
    if (actionName == pressAction() && entry()->isEnabled())
        entry()->click();
    else
        QAccessibleWidget::doAction(actionName);
}

void QuestionEntryAccessible::mark(QAbstractButton *entry)
{
    // The initialiser runs on the first call only: one factory serves however many entries are
    // marked.
    static const bool installed = [] {
        QAccessible::installFactory(&entryFactory);
        return true;
    }();
    Q_UNUSED(installed);
    entry->setProperty(EntryProperty, true);
}
