/*
 * Reserves a left text margin for an icon and paints the icon into it.
 */
#include "widgets/leading_icon_edit.h"

#include <QPainter>

namespace {

// Between the field's edge and the icon, and between the icon and the text.
constexpr int EdgeGap = 6;
constexpr int TextGap = 4;

} // namespace

LeadingIconEdit::LeadingIconEdit(QWidget *parent) : QLineEdit(parent) {}

void LeadingIconEdit::setLeadingIcon(const QIcon &icon)
{
    m_icon = icon;
    QMargins margins = textMargins();
    // With an icon, 6 + 16 + 4 = 26 pixels are kept free.
    margins.setLeft(icon.isNull() ? 0 : EdgeGap + IconSize + TextGap);
    setTextMargins(margins);
    update();
}

void LeadingIconEdit::paintEvent(QPaintEvent *event)
{
    // The base class goes first, as its background would otherwise cover the icon.
    QLineEdit::paintEvent(event);
    if (m_icon.isNull())
        return;
    QPainter painter(this);
    m_icon.paint(&painter, iconRect(), Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

QRect LeadingIconEdit::iconRect() const
{
    // Centred vertically: a height of 40 puts the top at 12.
    return {EdgeGap, (height() - IconSize) / 2, IconSize, IconSize};
}
