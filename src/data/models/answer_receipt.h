#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Proof of what the school's server took: the SHA-256 of the exact body it
// answered 200 to, when, and how many answers that body held. The school's
// server can hash the bodies it keeps and match the two.
struct AnswerReceipt {
    std::int64_t examId = 0;
    std::int64_t userId = 0;
    std::string bodySha256; // 64 lowercase hexadecimal digits
    std::string sentAt;     // school time, ISO 8601 in UTC
    std::int64_t answerCount = 0;

    // The receipt of this body, sent now.
    static AnswerReceipt of(std::int64_t examId, std::int64_t userId, std::string_view body, std::int64_t answerCount);

    // Lowercase hexadecimal SHA-256 of the bytes.
    static std::string sha256Of(std::string_view bytes);

    // The first 48 bits of the hash, as a student copies it down:
    // "3F9A-1C2B-77D0".
    std::string shortCode() const;
};
