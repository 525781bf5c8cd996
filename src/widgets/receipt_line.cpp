/*
 * Turns a receipt into one line of text and keeps a label's text, accessible name and visibility
 * in step with it.
 */
#include "widgets/receipt_line.h"

#include <QLabel>
#include <QString>

QString receiptLineOf(const AnswerReceipt &receipt)
{
    return QStringLiteral("Receipt: ") + QString::fromStdString(receipt.shortCode());
}

void showReceiptLine(QLabel *label, const AnswerReceipt *receipt)
{
    const QString text = receipt ? receiptLineOf(*receipt) : QString();
    label->setText(text);
    label->setAccessibleName(text);
    label->setVisible(!text.isEmpty());
}
