#pragma once

// What became of one sending of an exam's answers.
enum class SubmissionOutcome {
    taken,     // the school's server answered 200
    refused,   // the server answered, with anything but 200
    unreached, // no answer: no network, a time limit, a redirect we do not follow
};
