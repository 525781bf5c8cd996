/*
 * Makes labels and tooltips show text literally, by format or by escaping.
 */
#include "platform/ui/plain_text.h"

#include <QLabel>
#include <QTextDocument>

namespace PlainText {

void makePlain(QLabel *label)
{
    label->setTextFormat(Qt::PlainText);
}

void setToolTip(QWidget *widget, const QString &text)
{
    // Empty text stays empty, which means no tooltip.
    widget->setToolTip(text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal));
}

} // namespace PlainText
