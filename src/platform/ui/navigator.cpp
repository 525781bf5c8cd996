#include "platform/ui/navigator.h"

#include "platform/ui/accessible_group.h"
#include "platform/ui/modal_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

namespace {

// The keyboard is on something the student sees: a dialog still shown, or
// the page on top. Otherwise (nothing had it, or it was in a page or a
// dialog now hidden) the page's first control takes it.
void keepKeyboardOnTop(QWidget *page)
{
    if (!page || !page->isVisible() || ModalDialog::topmostShown(page->window()))
        return;
    QWidget *focused = page->window()->focusWidget();
    if (focused && focused != page->window() && focused->isVisible())
        return;
    if (QWidget *wanted = page->focusWidget(); wanted && wanted->isVisible() && wanted->isEnabled()) {
        wanted->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget *start = page->window();
    for (QWidget *walk = start->nextInFocusChain(); walk && walk != start; walk = walk->nextInFocusChain()) {
        if (page->isAncestorOf(walk) && walk->isVisible() && walk->isEnabled() && !walk->focusProxy()
            && (walk->focusPolicy() & Qt::TabFocus)) {
            walk->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

} // namespace

Navigator::Navigator(PageBuilder initialRoute, QWidget *parent) : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("navigator"));
    // A plain unnamed group to screen readers: as a stack of pages ("layered
    // pane") Orca names it each time the keyboard comes into a page.
    AccessibleGroup::mark(this, QString());
    // Pages are drawn on our background, whatever the window's own colour.
    setAutoFillBackground(true);
    QWidget *page = initialRoute ? initialRoute() : nullptr;
    addWidget(page ? page : new QWidget);
}

void Navigator::push(QWidget *page)
{
    Q_ASSERT(page);
    QWidget *focused = QApplication::focusWidget();
    m_savedFocus.emplace_back(focused && current() && current()->isAncestorOf(focused) ? focused : nullptr);
    addWidget(page);
    setCurrentWidget(page);
    keepKeyboardOnTop(page);
    Q_EMIT stackChanged();
}

bool Navigator::pop()
{
    if (!canPop())
        return false;
    QWidget *page = current();
    removeWidget(page);
    page->hide();
    page->deleteLater();
    setCurrentIndex(count() - 1);
    const QPointer<QWidget> focus = m_savedFocus.empty() ? nullptr : m_savedFocus.back();
    if (!m_savedFocus.empty())
        m_savedFocus.pop_back();
    if (focus && current()->isAncestorOf(focus))
        focus->setFocus(Qt::OtherFocusReason);
    keepKeyboardOnTop(current());
    Q_EMIT stackChanged();
    return true;
}

void Navigator::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    auto *button = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !button || !isAncestorOf(button)) {
        QStackedWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // A held key presses once.
    if (!event->isAutoRepeat() && button->isVisible() && button->isEnabled())
        button->click();
}

int Navigator::indexOfPageHolding(const QWidget *widget) const
{
    for (const QWidget *walk = widget; walk; walk = walk->parentWidget()) {
        if (walk->parentWidget() == this)
            return indexOf(const_cast<QWidget *>(walk));
    }
    return -1;
}

Navigator *Navigator::of(const QWidget *widget)
{
    const QWidget *walk = widget;
    while (walk) {
        if (auto *navigator = qobject_cast<Navigator *>(const_cast<QWidget *>(walk)))
            return navigator;
        if (auto *dialog = qobject_cast<const ModalDialog *>(walk)) {
            // The dialog lies over the window, beside the navigator.
            if (dialog->openedOver() && dialog->openedOver() != walk) {
                walk = dialog->openedOver();
                continue;
            }
        }
        walk = walk->parentWidget();
    }
    // A widget laid straight over the window, outside any page, belongs to
    // the window's navigator.
    return widget ? widget->window()->findChild<Navigator *>() : nullptr;
}
