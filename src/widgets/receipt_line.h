#pragma once

#include "data/models/answer_receipt.h"

class QLabel;
class QString;

// The line under "Submitted" that names what the school took:
// "Receipt: 3F9A-1C2B-77D0".
QString receiptLineOf(const AnswerReceipt &receipt);

// Shows the receipt's line in the label, or hides the label when there is none.
void showReceiptLine(QLabel *label, const AnswerReceipt *receipt);
