/*
 * Builds the receipt for a body of answers and derives the short code from its stored hash. The
 * hash covers the exact bytes given, so one changed byte gives a different receipt.
 */
#include "data/models/answer_receipt.h"

#include "platform/clock.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>

#include <cctype>

AnswerReceipt AnswerReceipt::of(std::int64_t examId, std::int64_t userId, std::string_view body,
                                std::int64_t answerCount)
{
    const QDateTime now = Clock::now().toUTC();
    return {examId, userId, sha256Of(body), now.toString(Qt::ISODateWithMs).toStdString(), answerCount};
}

std::string AnswerReceipt::sha256Of(std::string_view bytes)
{
    const QByteArray digest = QCryptographicHash::hash(QByteArrayView(bytes.data(),
                                                                      static_cast<qsizetype>(bytes.size())),
                                                       QCryptographicHash::Sha256);
    return digest.toHex().toStdString();
}

std::string AnswerReceipt::shortCode() const
{
    // A receipt without a full hash, such as a default one, has no code.
    if (bodySha256.size() < 12)
        return {};
    std::string code;
    // A dash goes before digits 4 and 8: "3f9a1c2b77d0..." becomes "3F9A-1C2B-77D0".
    for (std::size_t i = 0; i < 12; ++i) {
        if (i > 0 && i % 4 == 0)
            code += '-';
        code += static_cast<char>(std::toupper(static_cast<unsigned char>(bodySha256[i])));
    }
    return code;
}
