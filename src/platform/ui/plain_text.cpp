#include "platform/ui/plain_text.h"

#include <QLabel>
#include <QTextDocument>
#include <QWidget>

namespace PlainText {

void makePlain(QLabel *label)
{
    label->setTextFormat(Qt::PlainText);
}

void setToolTip(QWidget *widget, const QString &text)
{
    widget->setToolTip(text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal));
    // Without a description of its own a screen reader reads the tooltip,
    // markup and all: it gets the text as written.
    widget->setAccessibleDescription(text);
}

} // namespace PlainText
