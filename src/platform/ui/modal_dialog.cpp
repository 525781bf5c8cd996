#include "platform/ui/modal_dialog.h"

#include "platform/ui/dialog_keys.h"
#include "platform/ui/modal_dialog_accessible.h"
#include "platform/ui/navigator.h"
#include "platform/window/window_manager.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Room kept free around a dialog, and its least width, as dialogs usually have.
constexpr QMargins Inset(40, 24, 40, 24);
constexpr int MinimumWidth = 280;

// The widgets in area that Tab stops at, in Tab order.
QList<QWidget *> tabStopsIn(const QWidget *area)
{
    QList<QWidget *> widgets;
    QWidget *start = area->window();
    for (QWidget *walk = start->nextInFocusChain(); walk && walk != start; walk = walk->nextInFocusChain()) {
        if (area->isAncestorOf(walk) && walk->isVisibleTo(area) && walk->isEnabled() && !walk->focusProxy()
            && (walk->focusPolicy() & Qt::TabFocus)) {
            widgets.append(walk);
        }
    }
    return widgets;
}

// Nothing had the keyboard before the dialog (it opened as the window
// appeared): the page's first control takes it, as it would have had the
// window shown without the dialog.
void focusFirstStopOf(const QWidget *page)
{
    const QList<QWidget *> stops = tabStopsIn(page);
    if (!stops.isEmpty())
        stops.first()->setFocus(Qt::OtherFocusReason);
}

// The page the student sees in window's navigator, if it has one.
QWidget *pageOnTop(const QWidget *window)
{
    const auto *navigator = window ? window->findChild<Navigator *>() : nullptr;
    return navigator ? navigator->current() : nullptr;
}

} // namespace

ModalDialog *ModalDialog::open(QWidget *over, QWidget *content, ModalDialogOptions options)
{
    Q_ASSERT(content);
    QWidget *host = over ? over->window() : WindowManager::instance().window();
    if (!host) {
        content->deleteLater();
        return nullptr;
    }
    if (options.title.isEmpty())
        options.title = content->accessibleName();
    return new ModalDialog(host, over ? over : host, content, std::move(options));
}

ModalDialog::ModalDialog(QWidget *host, QWidget *over, QWidget *content, ModalDialogOptions options)
    : QWidget(host), m_over(over), m_content(content), m_options(std::move(options))
{
    ModalDialogAccessible::install();
    setObjectName(QStringLiteral("modalDialog"));
    setAccessibleName(m_options.title);
    setAttribute(Qt::WA_NoMousePropagation);

    // Where the keyboard goes back to. A window that is not active yet (a
    // dialog opened as the app starts) still knows which of its widgets
    // takes the keyboard when it becomes active.
    QWidget *focused = QApplication::focusWidget();
    if (!focused || focused->window() != host->window())
        focused = host->window()->focusWidget();
    // The window itself holding the keyboard means no control had it.
    if (focused != host->window())
        m_focusBefore = focused;

    content->setParent(this);
    if (content->accessibleName().isEmpty())
        content->setAccessibleName(m_options.title);
    content->installEventFilter(this);
    // Content that hid itself on purpose shows itself when it has something to say.
    const bool hiddenOnPurpose = content->testAttribute(Qt::WA_WState_ExplicitShowHide) && content->isHidden();
    if (!hiddenOnPurpose)
        content->show();
    host->installEventFilter(this);
    installEventFilter(this);

    // A dialog belongs to its page: when the page goes, so does the dialog.
    // Queued, so a window being torn down does not hear from us any more.
    if (over != host)
        connect(
            over, &QObject::destroyed, this, [this] { close(); }, Qt::QueuedConnection);
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget *, QWidget *now) { keepFocusInside(now); });

    setGeometry(host->rect());
    layoutContent();
    show();
    raise();
    focusInside();

    QAccessibleEvent started(this, QAccessible::DialogStart);
    QAccessible::updateAccessibility(&started);
}

ModalDialog::~ModalDialog()
{
    // Our children give up the focus as they go, after this object has
    // stopped being a ModalDialog.
    disconnect(m_focusWatch);
}

ModalDialog *ModalDialog::of(const QWidget *widget)
{
    for (const QWidget *walk = widget; walk; walk = walk->parentWidget()) {
        if (auto *dialog = qobject_cast<ModalDialog *>(const_cast<QWidget *>(walk)))
            return dialog;
    }
    return nullptr;
}

void ModalDialog::closeHolding(const QWidget *widget)
{
    if (ModalDialog *dialog = of(widget))
        dialog->close();
}

QList<ModalDialog *> ModalDialog::openDialogs(const QWidget *window)
{
    QList<ModalDialog *> open;
    if (!window)
        return open;
    // Children are kept in stacking order, so the top-most comes last.
    for (ModalDialog *dialog : window->findChildren<ModalDialog *>(Qt::FindDirectChildrenOnly)) {
        if (!dialog->m_closing)
            open.append(dialog);
    }
    return open;
}

ModalDialog *ModalDialog::topmostShown(const QWidget *window)
{
    const QList<ModalDialog *> open = openDialogs(window);
    for (auto walk = open.crbegin(); walk != open.crend(); ++walk) {
        if (!(*walk)->isHidden())
            return *walk;
    }
    return nullptr;
}

QRect ModalDialog::surfaceGeometry() const
{
    // Content that hides itself leaves only the barrier.
    if (!m_content || m_content->isHidden())
        return QRect();
    return m_scroll ? m_scroll->geometry() : m_content->geometry();
}

void ModalDialog::layoutContent()
{
    if (!m_content || m_laying)
        return;
    m_laying = true;
    const QRect area = rect().marginsRemoved(Inset);
    const int availableWidth = std::max(0, area.width());
    const int availableHeight = std::max(0, area.height());
    fitTextsTo(availableWidth);
    // What the content asks for, and never less than it must have.
    QSize hint = m_content->sizeHint().expandedTo(m_content->minimumSizeHint()).expandedTo(m_content->minimumSize());
    if (!hint.isValid())
        hint = m_content->size();
    // A share of the window's width, but never narrower than the content must be.
    const int wanted = m_options.widthFactor > 0 ? std::max(qRound(rect().width() * m_options.widthFactor),
                                                            m_content->minimumSizeHint().width())
                                                 : hint.width();
    const int width = std::clamp(wanted, std::min(MinimumWidth, availableWidth), availableWidth);
    int height = hint.height();
    if (m_content->hasHeightForWidth())
        height = std::max(height, m_content->heightForWidth(width));

    // Taller than the window has room for: the content scrolls, in a box
    // as tall as the room, rather than being cut.
    const bool scroll = height > availableHeight;
    scrollContent(scroll);
    // The scroll bar takes its width beside the content, not out of it.
    const int barWidth = m_scroll ? m_scroll->verticalScrollBar()->sizeHint().width() : 0;
    const int boxWidth = std::min(availableWidth, std::max(width, m_content->minimumSizeHint().width() + barWidth));
    QRect geometry(0, 0, boxWidth, std::min(height, availableHeight));
    geometry.moveCenter(rect().center());
    if (m_scroll)
        m_scroll->setGeometry(geometry);
    else
        m_content->setGeometry(geometry);
    update();
    m_laying = false;
    if (m_scroll)
        keepInView(QApplication::focusWidget());
}

void ModalDialog::fitTextsTo(int width)
{
    QList<QLabel *> labels;
    for (QLabel *label : m_content->findChildren<QLabel *>()) {
        if (label->wordWrap() && label->property(OneLineWidthProperty).toInt() > 0)
            labels.append(label);
    }
    if (labels.isEmpty())
        return;
    // Steps towards the squeeze that makes the content just fit; each step
    // changes the widths only when the fit changed, so the layout settles.
    const int excess = m_content->minimumSizeHint().width() - width;
    int squeeze = m_textSqueeze;
    if (excess > 0)
        squeeze += excess;
    else if (excess < 0 && squeeze > 0)
        squeeze = std::max(0, squeeze + excess);
    int widest = 0;
    for (const QLabel *label : labels)
        widest = std::max(widest, label->property(OneLineWidthProperty).toInt());
    squeeze = std::min(squeeze, widest);
    if (squeeze == m_textSqueeze)
        return;
    m_textSqueeze = squeeze;
    for (QLabel *label : labels)
        label->setMinimumWidth(std::max(0, label->property(OneLineWidthProperty).toInt() - squeeze));
}

void ModalDialog::keepInView(QWidget *widget)
{
    if (!m_scroll || !widget || !m_content || !m_content->isAncestorOf(widget))
        return;
    // Where the content's layout has put it by now, and again once the
    // layouts it set going have run.
    if (QLayout *layout = m_content->layout())
        layout->activate();
    showWhole(widget);
    QTimer::singleShot(0, this, [this, field = QPointer<QWidget>(widget)] {
        if (field && field->hasFocus())
            showWhole(field);
    });
}

void ModalDialog::showWhole(QWidget *widget)
{
    if (!m_scroll)
        return;
    // The whole field with its label, not only its caret (which is all a
    // scroll area brings into view of a line edit by itself).
    QWidget *shown = widget;
    if (QWidget *parent = widget->parentWidget(); parent && parent != m_content && parent->focusProxy() == widget)
        shown = parent;
    const QRect area(shown->mapTo(m_content, QPoint()), shown->size());
    constexpr int Margin = 12;
    m_scroll->ensureVisible(area.center().x(), area.center().y(), area.width() / 2 + Margin,
                            area.height() / 2 + Margin);
}

void ModalDialog::scrollContent(bool scroll)
{
    if (scroll == (m_scroll != nullptr))
        return;
    QWidget *focused = QApplication::focusWidget();
    const bool focusInContent = focused && m_content->isAncestorOf(focused);
    const bool hiddenOnPurpose = m_content->isHidden();
    // The scroll area keeps the content's own background: the surface shows through.
    const bool fills = m_content->autoFillBackground();
    if (scroll) {
        m_scroll = new QScrollArea(this);
        m_scroll->setObjectName(QStringLiteral("modalDialogScroll"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setFocusPolicy(Qt::NoFocus);
        m_scroll->setWidgetResizable(true);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->viewport()->setAutoFillBackground(false);
        m_scroll->setAutoFillBackground(false);
        m_scroll->setWidget(m_content);
        m_scroll->show();
    } else {
        m_scroll->takeWidget();
        m_content->setParent(this);
        delete m_scroll;
        m_scroll = nullptr;
    }
    m_content->setAutoFillBackground(fills);
    if (!hiddenOnPurpose)
        m_content->show();
    if (focusInContent && focused)
        focused->setFocus(Qt::OtherFocusReason);
}

void ModalDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_options.barrierColor);
    if (!m_options.surface || !m_content)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRoundedRect(surfaceGeometry(), m_options.surfaceRadius, m_options.surfaceRadius);
}

void ModalDialog::mousePressEvent(QMouseEvent *event)
{
    m_pressOnBarrier = !surfaceGeometry().contains(event->position().toPoint());
    event->accept();
}

void ModalDialog::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const bool onBarrier = !surfaceGeometry().contains(event->position().toPoint());
    const bool dismiss = m_pressOnBarrier && onBarrier && m_options.dismissOnBarrierClick;
    m_pressOnBarrier = false;
    if (dismiss)
        close();
}

void ModalDialog::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void ModalDialog::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void ModalDialog::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

void ModalDialog::keyPressEvent(QKeyEvent *event)
{
    // Keys the content leaves alone must not reach the page behind.
    event->accept();
    // A held key presses once: a second "Agree & Start Exam" would ask again.
    if (event->isAutoRepeat() || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return;
    const auto *keys = dynamic_cast<const DialogKeys *>(m_content.data());
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A button the student tabbed to takes Enter as it takes Space:
        // Enter on "Cancel" cancels. The button a dialog opens on does not,
        // so a stray Enter never submits. Elsewhere Enter confirms.
        if (m_tabbedTo && m_tabbedTo == QApplication::focusWidget())
            press(m_tabbedTo);
        else if (keys)
            press(keys->confirmButton());
        break;
    case Qt::Key_Escape:
        // The dismissing button's own action, so its callbacks run; only a
        // dialog that a click outside closes, and that has no such button,
        // closes the same way.
        if (keys && keys->dismissButton())
            press(keys->dismissButton());
        else if (m_options.dismissOnBarrierClick)
            close();
        break;
    default:
        break;
    }
}

void ModalDialog::press(QAbstractButton *button)
{
    // Only what the student could click: a hidden "Close" is not there yet.
    if (!m_closing && button && isAncestorOf(button) && button->isVisible() && button->isEnabled())
        button->click();
}

void ModalDialog::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (m_closing)
        return;
    m_closing = true;
    QWidget *focused = QApplication::focusWidget();
    const bool focusWasInside = !focused || isAncestorOf(focused);
    hide();
    if (QWidget *still = QApplication::focusWidget(); still && isAncestorOf(still))
        still->clearFocus();
    if (focusWasInside) {
        // The keyboard goes back to what is on top: a dialog still shown,
        // else the control that had it, if the student can still see it;
        // never into a dialog or page lying hidden below.
        if (ModalDialog *below = topmostShown(parentWidget()))
            below->focusInside();
        else if (m_focusBefore && m_focusBefore->isVisible())
            m_focusBefore->setFocus(Qt::OtherFocusReason);
        else if (m_over && m_over->isVisible())
            focusFirstStopOf(m_over);
        else if (QWidget *page = pageOnTop(parentWidget()))
            focusFirstStopOf(page);
    }
    QAccessibleEvent ended(this, QAccessible::DialogEnd);
    QAccessible::updateAccessibility(&ended);
    Q_EMIT closed();
    deleteLater();
}

bool ModalDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::Show && !m_closing) {
        // Shown again after a page over it went: the keyboard comes back inside.
        focusInside();
    } else if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        layoutContent();
    } else if (watched == m_content
               && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show
                   || event->type() == QEvent::Hide)) {
        layoutContent();
    }
    return QWidget::eventFilter(watched, event);
}

bool ModalDialog::focusNextPrevChild(bool next)
{
    // While closing or hiding under a page, Qt asks us to pass the focus
    // on: let it leave, as a hidden dialog takes no typing.
    if (m_closing || isHidden())
        return QWidget::focusNextPrevChild(next);
    // Tab and Backtab go round inside the dialog, never out to the page.
    const QList<QWidget *> widgets = focusableWidgets();
    if (widgets.isEmpty())
        return true;
    const qsizetype at = widgets.indexOf(QApplication::focusWidget());
    qsizetype target = 0;
    if (at < 0)
        target = next ? 0 : widgets.size() - 1;
    else
        target = (at + (next ? 1 : widgets.size() - 1)) % widgets.size();
    QWidget *stop = widgets.at(target);
    stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    m_tabbedTo = qobject_cast<QAbstractButton *>(stop);
    return true;
}

bool ModalDialog::isTopmost() const
{
    const QList<ModalDialog *> open = openDialogs(parentWidget());
    return !open.isEmpty() && open.last() == this;
}

QList<QWidget *> ModalDialog::focusableWidgets() const
{
    return tabStopsIn(this);
}

void ModalDialog::focusInside()
{
    if (m_lastFocusInside && m_lastFocusInside->isVisibleTo(this) && m_lastFocusInside->isEnabled()) {
        m_lastFocusInside->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QList<QWidget *> widgets = focusableWidgets();
    if (widgets.isEmpty())
        setFocus(Qt::OtherFocusReason);
    else
        widgets.first()->setFocus(Qt::OtherFocusReason);
}

void ModalDialog::keepFocusInside(QWidget *now)
{
    if (m_closing || !now)
        return;
    if (now == this || isAncestorOf(now)) {
        if (now != this) {
            m_lastFocusInside = now;
            // A field the keyboard goes to is where the student can see it.
            keepInView(now);
        }
        return;
    }
    // A dialog hidden under a page pushed over its own holds no keyboard.
    if (now->window() != window() || !isTopmost() || isHidden())
        return;
    focusInside();
}
