#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// Builds the JSON bodies a school's server sends for the nine synced tables:
// one compact JSON array per table, each object carrying every column of the
// local table. The same sizes always give the same bytes (fixed seed).
class SchoolDataGenerator final {
public:
    struct Sizes {
        int users = 0; // every user is also a student (ids match)
        int students = 0;
        int classes = 0;
        int enrolments = 0; // spread evenly over the classes
        int exams = 0;
        int examItems = 0;
        int credentials = 0; // one placement per student, cycling over the school years
        int periods = 0;
        int years = 0;
        // Class 1 gets this many exams (ids 1..n) with this many items each;
        // the other exams and items are spread over the remaining classes.
        int firstClassExams = 0;
        int firstClassItemsPerExam = 0;

        // A large school: about 205,000 rows and 70 MB of JSON.
        static Sizes large();
        // A district: ten large schools, about 2 million rows and 640 MB of JSON.
        static Sizes district();
        // A small school for demos and tests: a few classes, a handful of exams.
        static Sizes small();
    };

    // The nine table names in the order the app syncs them.
    static const std::vector<std::string> &tables();

    explicit SchoolDataGenerator(Sizes sizes, std::uint64_t seed = 20260615);

    // Table name to its JSON array text.
    std::map<std::string, std::string> generate() const;
    std::string generateTable(std::string_view table) const;

    // Writes <table>.json for every table into directory (created when missing).
    void writeTo(const std::filesystem::path &directory) const;

    // A small hand-made school for demos: four classes, three students with
    // known passwords (real bcrypt hashes, fresh salts), and exams placed
    // around now in local time: open since a few minutes ago for as long as
    // their time limits, one closing within minutes, one over since
    // yesterday, one due tomorrow. The accounts, passwords and windows are
    // listed in README.md.
    static std::map<std::string, std::string> demo(std::time_t now);
    // When the last of the windows that demo(now) opens closes: a demo
    // school is worth keeping until then.
    static std::time_t demoOpenUntil(std::time_t now);

    // Writes <table>.json for each body into directory (created when missing).
    static void writeTables(const std::map<std::string, std::string> &bodies, const std::filesystem::path &directory);

    // Ids useful to callers: the exams of a class and the items of an exam
    // follow from the sizes alone.
    std::int64_t classOfExam(std::int64_t examId) const;
    std::int64_t examOfItem(std::int64_t itemId) const;
    // Id range [first, first + count) of the items of an exam.
    std::pair<std::int64_t, std::int64_t> itemsOfExam(std::int64_t examId) const;
    // The student enrolled as enrolment id (one based).
    std::int64_t studentOfEnrolment(std::int64_t enrolmentId) const;
    std::int64_t classOfEnrolment(std::int64_t enrolmentId) const;

    const Sizes &sizes() const { return m_sizes; }

private:
    std::string users() const;
    std::string students() const;
    std::string classListStudents() const;
    std::string classList() const;
    std::string exams() const;
    std::string examItems() const;
    std::string schoolPeriods() const;
    std::string schoolYears() const;
    std::string studentCredentials() const;

    // A fresh generator per table, so one table's text does not depend on
    // which others were generated before it.
    std::mt19937_64 randomFor(std::string_view table) const;

    Sizes m_sizes;
    std::uint64_t m_seed;
};
