#include "platform/ui/snack_bar.h"

#include "platform/ui/accessible_group.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/text_button.h"
#include "platform/ui/type_scale.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace {

const QColor Background(0x32, 0x32, 0x32);

} // namespace

SnackBar *SnackBar::show(QWidget *page, const QString &text, const QString &actionText,
                         std::chrono::milliseconds duration)
{
    if (!page)
        return nullptr;
    if (SnackBar *shown = of(page))
        shown->dismiss();
    return new SnackBar(page, text, actionText, duration);
}

SnackBar *SnackBar::of(const QWidget *page)
{
    if (!page)
        return nullptr;
    for (SnackBar *bar : page->findChildren<SnackBar *>(Qt::FindDirectChildrenOnly)) {
        // A dismissed bar remains a child of the page until its deferred deletion runs, so it is
        // skipped here.
        if (!bar->m_dismissed)
            return bar;
    }
    return nullptr;
}

SnackBar::SnackBar(QWidget *page, const QString &text, const QString &actionText, std::chrono::milliseconds duration)
    : QWidget(page), m_text(new QLabel(text, this)), m_action(createTextButton(actionText, this))
{
    setObjectName(QStringLiteral("snackBar"));
    AccessibleGroup::markAsAlert(this);
    setAccessibleName(text);

    m_text->setObjectName(QStringLiteral("snackBarText"));
    PlainText::makePlain(m_text);
    m_text->setWordWrap(true);
    TypeScale::setPixelSize(m_text, 14);

    m_action->setObjectName(QStringLiteral("snackBarAction"));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 6, 8, 6);
    row->setSpacing(8);
    row->addWidget(m_text, 1);
    row->addWidget(m_action, 0);

    connect(m_action, &QPushButton::clicked, this, &SnackBar::dismiss);
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(duration);
    connect(&m_hideTimer, &QTimer::timeout, this, &SnackBar::dismiss);

    page->installEventFilter(this);
    placeAtBottom();
    QWidget::show();
    raise();
    m_hideTimer.start();

    // Screen readers announce it, as they do a status message.
    QAccessibleEvent shown(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&shown);
}

QString SnackBar::text() const
{
    return m_text->text();
}

void SnackBar::dismiss()
{
    if (m_dismissed)
        return;
    // Set before the signal goes out, so a slot that calls dismiss() again returns early and one
    // that calls of() no longer gets this bar.
    m_dismissed = true;
    m_hideTimer.stop();
    hide();
    Q_EMIT dismissed();
    deleteLater();
}

bool SnackBar::eventFilter(QObject *watched, QEvent *event)
{
    // Only reacts to the resize; the event still reaches the page.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        placeAtBottom();
    return QWidget::eventFilter(watched, event);
}

void SnackBar::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Background);
}

void SnackBar::placeAtBottom()
{
    // Across the whole width of the page, on its bottom edge.
    const QRect page = parentWidget()->rect();
    // Wrapped text needs more height on a narrow page, so height follows width, with 48 as the
    // minimum: a hint of 30 on a page 600 high gives a 48 high bar at y 552.
    const int height = std::max(48, hasHeightForWidth() ? heightForWidth(page.width()) : sizeHint().height());
    setGeometry(0, page.height() - height, page.width(), height);
}
