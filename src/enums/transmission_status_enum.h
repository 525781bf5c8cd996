#pragma once

#include <cstdint>
#include <string>

// Whether an exam's answers reached the server. Stored in
// exams.transmission_status_id as its position: pending 0, submitted 1.
enum class TransmissionStatus : std::int64_t {
    pending = 0,   // the last sending of the answers failed
    submitted = 1, // the answers were sent, or a sending has started and not failed
};

constexpr std::int64_t storedValue(TransmissionStatus status)
{
    return static_cast<std::int64_t>(status);
}

// "TransmissionStatus.pending" or "TransmissionStatus.submitted".
inline std::string textForm(TransmissionStatus status)
{
    return status == TransmissionStatus::pending ? "TransmissionStatus.pending" : "TransmissionStatus.submitted";
}
