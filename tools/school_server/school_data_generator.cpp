/*
 * Builds the nine tables of a made-up school as JSON array texts and writes them to files. For a
 * generated school, generateTable picks the table's builder, which draws values from an engine of
 * its own. References between tables come from arithmetic on ids, and names from an engine seeded
 * per user, so tables agree without reading one another. Values are drawn in sequence, so adding,
 * dropping or moving a draw changes the later values of that table. demo instead fills fixed
 * tables, dated around the given time and with freshly salted password hashes.
 */
#include "school_data_generator.h"

#include <nlohmann/json.hpp>

#include <crypt.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace {

using Json = nlohmann::ordered_json;
using Random = std::mt19937_64;

// pick chooses by index modulo the table's length, so adding or moving an entry changes the people
// a given seed yields. The accented names reach the JSON as the bytes in this source, which
// therefore has to stay UTF-8.
constexpr std::array FirstNames{
    "Maria",  "Jose",    "Juan",  "Ana",      "Mark",   "Angel",    "John",   "Kristine", "Paolo",   "Andrea",
    "Miguel", "Camille", "Carlo", "Nicole",   "Rafael", "Patricia", "Joshua", "Bea",      "Gabriel", "Sofia",
    "Daniel", "Isabel",  "Luis",  "Clarisse", "Renzo",  "Janelle",  "Adrian", "Trisha",   "Niño",    "Jasmine",
    "Ethan",  "Chloe",   "Noah",  "Mia",      "Liam",   "Ella",     "Lucas",  "Aaliyah",  "Mateo",   "Zoë",
};
constexpr std::array LastNames{
    "Santos",  "Reyes",     "Cruz",      "Bautista",   "Ocampo",  "Garcia",  "Mendoza", "Torres",   "Tomas",
    "Andrada", "Castillo",  "Flores",    "Villanueva", "Ramos",   "Castro",  "Rivera",  "Aquino",   "Navarro",
    "Salazar", "Mercado",   "Dela Cruz", "De Guzman",  "Peña",    "Muñoz",   "Domingo", "Gonzales", "Lim",
    "Tan",     "Fernandez", "Lopez",     "Morales",    "Pascual", "Soriano", "Valdez",  "Manalo",   "Hernandez",
};
// classList puts the first four bytes of a subject into the class code, so those have to be ASCII:
// a letter cut in half would be invalid UTF-8.
constexpr std::array Subjects{
    "Mathematics", "Science",    "English",       "Filipino",   "Araling Panlipunan",
    "Physics",     "Chemistry",  "Biology",       "Statistics", "Computer Programming",
    "Economics",   "Literature", "World History", "Accounting",
};
// The first three bytes go into the class code, so "Del Pilar" shows there as "Del". They have to
// be ASCII for the same reason as the subjects.
constexpr std::array SectionNames{
    "Rizal", "Bonifacio", "Mabini", "Luna", "Silang", "Jacinto", "Aguinaldo", "Del Pilar", "Burgos", "Zamora",
};
constexpr std::array Terms{
    "Prelim Examination", "Midterm Examination", "Pre-Final Examination", "Final Examination", "Quiz",
    "Long Test",          "Unit Test",           "Diagnostic Test",
};
// The first four must stay the quarters in order: demo pairs them with its codes Q1 to Q4.
constexpr std::array PeriodNames{
    "First Quarter",   "Second Quarter", "Third Quarter",   "Fourth Quarter",   "First Semester",
    "Second Semester", "Summer Term",    "First Trimester", "Second Trimester", "Third Trimester",
};
constexpr std::array Stems{
    "Which of the following best explains",
    "Identify the statement that correctly describes",
    "What is the most likely result of",
    "Choose the option that completes the idea of",
    "In your own words, explain",
    "Which example illustrates",
    "Solve for the unknown and state the principle behind",
    "Compare and contrast the main features of",
};
constexpr std::array Topics{
    "the law of conservation of energy",
    "a balanced chemical equation",
    "the water cycle",
    "the Pythagorean theorem",
    "photosynthesis in green plants",
    "supply and demand",
    "the causes of the Philippine Revolution",
    "a linear function with a negative slope",
    "Newton's second law of motion",
    "the structure of a persuasive essay",
    "cell division by mitosis",
    "compound interest over ten years",
    "the scientific method",
    "an ecosystem's food web",
    "the theme of Noli Me Tangere",
    "a loop that sums an array",
};
constexpr std::array Contexts{
    "Read the situation carefully before answering.",
    "Assume all measurements are exact.",
    "Use the figure shown in class as your reference.",
    "Base your answer on the lesson discussed this term.",
    "Give the letter of the best answer.",
    "Show your reasoning in one or two sentences.",
};
constexpr std::array Choices{
    "It increases steadily",     "It stays the same",        "It decreases then rises",   "It cannot be determined",
    "Only the first case holds", "Both statements are true", "Neither statement is true", "It doubles",
};

// Leaves out I, O, l, o, 0 and 1, which are easily confused when a password is read aloud or
// copied by hand.
constexpr std::string_view PasswordAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789";
// The 64 characters bcrypt uses in its own base64 form for salt and hash.
constexpr std::string_view BcryptAlphabet = "./ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Plain modulo draws: std:: distributions differ between standard libraries,
// and the bytes must not.
std::uint64_t below(Random &random, std::uint64_t bound)
{
    // A bound of 0 returns 0 without drawing, so it does not advance the engine. The modulo
    // favours low values slightly, but with 64-bit draws and bounds this small the bias is
    // negligible.
    return bound == 0 ? 0 : random() % bound;
}

// Returns a copy of the element: a pointer to a literal for the text tables, a number for the time
// limits. The table needs at least one entry.
template <typename Array>
auto pick(Random &random, const Array &items)
{
    return items[below(random, items.size())];
}

std::string randomText(Random &random, std::string_view alphabet, int length)
{
    std::string text;
    text.reserve(length);
    for (int i = 0; i < length; ++i)
        text += alphabet[below(random, alphabet.size())];
    return text;
}

// Has the shape of a bcrypt string but hashes nothing: 7 characters of prefix and 53 drawn ones,
// for the 22 of a salt and 31 of a hash, 60 in all. Real hashing at cost 10 would be far too slow
// for tens of thousands of users; realBcryptHash does it for the few demo accounts.
std::string bcryptHash(Random &random)
{
    return "$2y$10$" + randomText(random, BcryptAlphabet, 53);
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civilFromDays(std::int64_t days, int &year, int &month, int &day)
{
    // Moves day 0 to 0000-03-01. With years starting in March the leap day comes last, so month
    // lengths follow one formula. Day 0 becomes 719468: era 4, day 135080 of the era, year 369 of
    // it, day 306 of that year, month index 10. That gives 1 January, and 369 + 4 * 400 + 1 =
    // 1970.
    days += 719468;
    // An era is 400 years, or 146097 days. The adjustment for negative values makes the division
    // round down rather than towards zero.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    // January and February close the March-based year, so they belong to the next calendar year.
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

// The inverse of civilFromDays, with the same March-based years and 400-year eras. For 2026-05-04
// the era is 5, the year of the era 26 and the day of the year 64, so the day of the era is 9490 +
// 6 + 64 = 9560. The result is 730485 + 9560 - 719468 = 20577. The date has to be a real one, as
// nothing here checks it.
std::int64_t daysFromCivil(int year, int month, int day)
{
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// "YYYY-MM-DDTHH:MM:SS" for a count of seconds since 1970-01-01T00:00:00.
std::string isoDateTime(std::int64_t seconds)
{
    // Expects a count of zero or more: division and remainder round towards zero, so a negative
    // one would give negative hours.
    int year = 0, month = 0, day = 0;
    civilFromDays(seconds / 86400, year, month, day);
    const int secondOfDay = static_cast<int>(seconds % 86400);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, secondOfDay / 3600,
                  secondOfDay / 60 % 60, secondOfDay % 60);
    return buffer;
}

// Plain calendar arithmetic without a time zone. isoDateTime turns the result back into the same
// clock time on any machine, unlike the demo's local times.
std::int64_t secondsAt(int year, int month, int day, int hour = 0, int minute = 0)
{
    return daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60;
}

// The six audit columns: created and updated by staff accounts during the
// setup of the school year, never deleted.
void addAudit(Json &object, Random &random)
{
    // Creation falls within the 60 days from 4 May 2026, and the update less than 30 days after
    // it, so a row is not updated before it was created. Each call makes four draws.
    const std::int64_t created = secondsAt(2026, 5, 4) + static_cast<std::int64_t>(below(random, 60 * 86400));
    object["created_by"] = 1 + below(random, 12);
    object["created_at"] = isoDateTime(created);
    object["updated_by"] = 1 + below(random, 12);
    object["updated_at"] = isoDateTime(created + static_cast<std::int64_t>(below(random, 30 * 86400)));
    object["deleted_by"] = nullptr;
    object["deleted_at"] = nullptr;
}

// Appends one object to an array text under construction.
void appendObject(std::string &array, const Json &object)
{
    // A length of 1 means that the array holds just its opening bracket, so no comma is due.
    // Callers start the text with "[" and add the "]" themselves.
    array += array.size() == 1 ? "" : ",";
    // dump throws on a string that is not valid UTF-8, so no text may be cut inside a multi-byte
    // letter. ordered_json keeps keys in the order they were set, which makes the order of
    // assignments part of the output.
    array += object.dump();
}

// "Dela Cruz" becomes "delacruz" and "Niño" becomes "nio": both bytes of the ñ fall outside the
// ranges tested. Different names can therefore end up alike, and users() adds the id to tell them
// apart.
std::string lowerAscii(std::string_view text)
{
    std::string result;
    for (const char c : text) {
        if (c >= 'A' && c <= 'Z')
            result += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            result += c;
        // spaces and non-ASCII letters are dropped from user names
    }
    return result;
}

// A person's name is drawn from the user id, so users and students agree.
struct Person {
    std::string first;
    std::string middle;
    std::string last;
};

Person personOf(std::int64_t userId, std::uint64_t seed)
{
    // A new engine for each id, so a name does not depend on which rows were built before. The
    // multiplication wraps around at 64 bits; as the multiplier is odd, different ids still give
    // different engine seeds.
    Random random(seed ^ (0x9E3779B97F4A7C15ULL * static_cast<std::uint64_t>(userId)));
    // Braces evaluate their elements from left to right, so the draws keep this order. Arguments
    // in parentheses would not guarantee it.
    return {pick(random, FirstNames), pick(random, LastNames), pick(random, LastNames)};
}

std::string userCodeOf(std::int64_t userId)
{
    char buffer[24];
    // Five digits are the least, not the most: id 7 gives "S2026-00007" and id 200000 gives
    // "S2026-200000".
    std::snprintf(buffer, sizeof buffer, "S2026-%05lld", static_cast<long long>(userId));
    return buffer;
}

// Starts with a question and a context sentence, adds up to four lettered choices while the text
// is below targetLength, then fills up with more context sentences. Whole pieces are added, so the
// result can run past the target, and a start that is already long enough gets no choices at all.
std::string examItemDescription(Random &random, int targetLength)
{
    std::string text = std::string(pick(random, Stems)) + " " + pick(random, Topics) + "? " + pick(random, Contexts);
    char letter = 'A';
    while (static_cast<int>(text.size()) < targetLength && letter <= 'D') {
        text += std::string(" ") + letter + ". " + pick(random, Choices) + ";";
        ++letter;
    }
    while (static_cast<int>(text.size()) < targetLength)
        text += std::string(" ") + pick(random, Contexts);
    // Cutting at a byte count is possible here because the tables these pieces come from are plain
    // ASCII.
    if (text.size() > 300)
        text.resize(300);
    return text;
}

void writeFile(const std::filesystem::path &path, const std::string &body)
{
    // Binary mode keeps the bytes as generated on every platform. An existing file is replaced.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(body.data(), static_cast<std::streamsize>(body.size()));
    // One check covers opening and writing, because a stream that failed to open stays failed.
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

// A real bcrypt hash (cost 10, random salt) under the given revision prefix.
// "$2y$" is the same algorithm as "$2b$" under PHP's name, so only the
// prefix changes.
std::string realBcryptHash(const std::string &password, std::string_view revision)
{
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    // With no random bytes passed in, the library takes the salt from the system. Each call gives
    // a different hash of the same password, so the seed has no part in it.
    if (!crypt_gensalt_rn("$2b$", 10, nullptr, 0, setting, sizeof setting))
        throw std::runtime_error("cannot make a bcrypt salt");
    const auto data = std::make_unique<crypt_data>(); // 32 KB: too big for the stack
    const char *hash = crypt_rn(password.c_str(), setting, data.get(), sizeof *data);
    // crypt reports some failures through a string that starts with "*" instead of a null pointer.
    if (!hash || hash[0] == '*')
        throw std::runtime_error("cannot hash a demo password");
    // Swaps the leading characters for the wanted revision and keeps cost, salt and hash. The
    // revision must have the length of "$2b$", or the rest would be shifted.
    return std::string(revision) + (hash + revision.size());
}

// now moved to another day at a given local time of day.
std::time_t localTimeOn(std::time_t now, int dayOffset, int hour, int minute, int second)
{
    std::tm day{};
    localtime_r(&now, &day);
    // May leave the month: on 1 March an offset of -1 gives day 0, which mktime turns into the
    // last day of February.
    day.tm_mday += dayOffset;
    day.tm_hour = hour;
    day.tm_min = minute;
    day.tm_sec = second;
    // Lets mktime work out whether daylight saving applies on the new day. The flag copied from
    // now could move the time by an hour when the clocks change in between.
    day.tm_isdst = -1;
    return std::mktime(&day);
}

// "YYYY-MM-DDTHH:MM:SS" in local time, as the app reads exam windows.
std::string isoLocal(std::time_t time)
{
    std::tm local{};
    localtime_r(&time, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &local);
    return buffer;
}

// The demo's counterpart of addAudit: the same six columns in the same order, but with one fixed
// author and time instead of draws.
void addDemoAudit(Json &object, const std::string &createdAt)
{
    object["created_by"] = 1;
    object["created_at"] = createdAt;
    object["updated_by"] = 1;
    object["updated_at"] = createdAt;
    object["deleted_by"] = nullptr;
    object["deleted_at"] = nullptr;
}

// An empty list gives "[]".
std::string arrayOf(const std::vector<Json> &objects)
{
    std::string array = "[";
    for (const Json &object : objects)
        appendObject(array, object);
    return array + "]";
}

// One sign-in of the demo. The id serves as user, student and credential id alike, so the three
// rows of a student refer to one another by the same number.
struct DemoAccount {
    int id;
    const char *username;
    const char *password;
    // The prefix the stored hash is given. Both spellings occur among the accounts.
    const char *revision;
    const char *first;
    const char *middle;
    const char *last;
    // False leaves the account with a user row and no student or credential row.
    bool isStudent;
};

// Passwords are plain here on purpose: they are the demo's published logins.
constexpr std::array DemoAccounts{
    DemoAccount{1, "student1", "password1", "$2b$", "Maria", "Santos", "Reyes", true},
    DemoAccount{2, "student2", "password2", "$2y$", "Niño", "Dela Cruz", "Peña", true},
    DemoAccount{3, "student3", "password3", "$2b$", "Ana", "Garcia", "Mendoza", true},
    DemoAccount{4, "teacher1", "password4", "$2b$", "Carlo", "Ramos", "Villanueva", false},
};

// The ids are what DemoEnrolments and DemoExams refer to, so they have to change together.
struct DemoClass {
    int id;
    const char *name;
    const char *code;
};

constexpr std::array DemoClasses{
    DemoClass{1, "Grade 10 Mathematics - Rizal", "MATH10-RIZ-0001"},
    DemoClass{2, "Grade 10 Science - Rizal", "SCIE10-RIZ-0002"},
    DemoClass{3, "Grade 10 English - Rizal", "ENGL10-RIZ-0003"},
    DemoClass{4, "Grade 10 Filipino - Mabini", "FILI10-MAB-0004"},
};

// {class, student}: students 1 and 2 share two classes and have one each of their own.
constexpr std::array<std::array<int, 2>, 8> DemoEnrolments{{
    {1, 1},
    {2, 1},
    {3, 1},
    {1, 2},
    {2, 2},
    {4, 2},
    {3, 3},
    {4, 3},
}};

// OpenNow: opened OpensBeforeNow ago and as long as its time limit, as a
// school sets an exam's window. ClosingSoon: open, with its time-out a few
// minutes away and an extension long enough to reach the 15-minute reminder.
enum class Window { OpenNow, ClosingSoon, OverYesterday, DueTomorrow };

// Seconds. demo and demoOpenUntil both work from it, which keeps the windows and the reported end
// in step.
constexpr int OpensBeforeNow = 5 * 60;
// Seconds that are left at the least, whatever the second of the minute at which demo runs.
constexpr int ClosingSoonLeft = 3 * 60;

// timeLimit and extension are in minutes. For OpenNow and ClosingSoon the limit also sets the
// length of the window; the other two kinds have fixed hours.
struct DemoExam {
    int id;
    int classId;
    const char *term;
    Window window;
    int timeLimit;
    int extension = 15;
};

// Exam ids appear again in DemoItems and at the end of each exam's demo passwords. Exam 7 is as
// long as the time ClosingSoon reserves before its end, 4 minutes, so it starts on the current
// minute. A shorter limit would put its start in the future.
constexpr std::array DemoExams{
    DemoExam{1, 1, "Midterm Examination", Window::OpenNow, 60},
    DemoExam{2, 1, "Prelim Examination", Window::OverYesterday, 45},
    DemoExam{3, 1, "Final Examination", Window::DueTomorrow, 90},
    DemoExam{4, 2, "Quiz 1", Window::OpenNow, 30},
    DemoExam{5, 3, "Long Test 1", Window::OpenNow, 45},
    DemoExam{6, 4, "Unit Test 1", Window::OpenNow, 30},
    DemoExam{7, 1, "Quick Check", Window::ClosingSoon, 4, 16},
};

struct DemoItem {
    int examId;
    int points;
    const char *question;
};

// An item's id is its position plus 1, so inserting one in the middle renumbers those after it.
// examId has to name an entry of DemoExams.
constexpr std::array DemoItems{
    DemoItem{1, 2, "Solve for x: 3x + 7 = 22."},
    DemoItem{1, 2, "What is the slope of the line through (1, 2) and (3, 8)?"},
    DemoItem{1, 3, "A right triangle has legs of 6 cm and 8 cm. How long is its hypotenuse, and why?"},
    DemoItem{1, 2, "Factor completely: x^2 - 5x + 6."},
    DemoItem{1, 1, "In one or two sentences, explain why division by zero is undefined."},
    DemoItem{2, 2, "Simplify: 4(2a - 3) + 5a."},
    DemoItem{2, 1, "Write 0.375 as a fraction in lowest terms."},
    DemoItem{2, 1, "What is 15% of 240?"},
    DemoItem{2, 3, "A rectangle has a perimeter of 30 cm and a width of 5 cm. What is its area?"},
    DemoItem{3, 2, "Find the sum of the interior angles of a hexagon."},
    DemoItem{3, 3, "Solve the system: x + y = 10 and x - y = 4."},
    DemoItem{3, 3, "What is the probability of rolling a sum of 7 with two fair dice?"},
    DemoItem{3, 2, "How much interest do 10,000 pesos earn in two years at 5% a year, compounded yearly?"},
    DemoItem{4, 1, "Which gas do green plants take in during photosynthesis?"},
    DemoItem{4, 2, "State Newton's second law of motion."},
    DemoItem{4, 3, "Name the three common states of matter and give one example of each."},
    DemoItem{5, 2, "Identify the subject and the verb: \"The students in the library read quietly.\""},
    DemoItem{5, 3, "Give the past tense of \"bring\", \"teach\" and \"swim\"."},
    DemoItem{5, 2, "What is the main purpose of a persuasive essay?"},
    DemoItem{5, 2, "Rewrite in the passive voice: \"The teacher checked the papers.\""},
    DemoItem{6, 1, "Ano ang kasingkahulugan ng salitang \"maligaya\"?"},
    DemoItem{6, 2, "Gamitin sa isang pangungusap ang salitang \"pagbabago\"."},
    DemoItem{6, 3, "Sino ang sumulat ng Noli Me Tangere, at ano ang pangunahing paksa nito?"},
    DemoItem{7, 1, "What is 7 x 8?"},
    DemoItem{7, 1, "Round 3.14159 to two decimal places."},
};

} // namespace

// Three enrolments for each student and 75 students in each class. The first class takes 20 * 50 =
// 1000 items, which leaves 79000 for the other 3980 exams, or 19 to 20 each.
SchoolDataGenerator::Sizes SchoolDataGenerator::Sizes::large()
{
    Sizes sizes;
    sizes.users = 20000;
    sizes.students = 20000;
    sizes.classes = 800;
    sizes.enrolments = 60000;
    sizes.exams = 4000;
    sizes.examItems = 80000;
    sizes.credentials = 20000;
    sizes.periods = 10;
    sizes.years = 10;
    sizes.firstClassExams = 20;
    sizes.firstClassItemsPerExam = 50;
    return sizes;
}

SchoolDataGenerator::Sizes SchoolDataGenerator::Sizes::district()
{
    // Ten large schools' worth under one server: every table ten times over,
    // ids running on (each table's ids are 1..n, so the references stay whole).
    Sizes sizes = large();
    // The two sizes of the first class are left out on purpose of the list: class 1 keeps 20 exams
    // of 50 items, and the added exams and items go to the other classes.
    for (int *count : {&sizes.users, &sizes.students, &sizes.classes, &sizes.enrolments, &sizes.exams, &sizes.examItems,
                       &sizes.credentials, &sizes.periods, &sizes.years})
        *count *= 10;
    return sizes;
}

// Two enrolments for each student. The first class has 2 exams of 8 items, and the remaining 24
// items give the other 4 exams 6 each.
SchoolDataGenerator::Sizes SchoolDataGenerator::Sizes::small()
{
    Sizes sizes;
    sizes.users = 40;
    sizes.students = 40;
    sizes.classes = 4;
    sizes.enrolments = 80;
    sizes.exams = 6;
    sizes.examItems = 40;
    sizes.credentials = 40;
    sizes.periods = 4;
    sizes.years = 2;
    sizes.firstClassExams = 2;
    sizes.firstClassItemsPerExam = 8;
    return sizes;
}

// The list generate and writeTo walk through. A name added here needs a branch in generateTable,
// which throws on names it does not know.
const std::vector<std::string> &SchoolDataGenerator::tables()
{
    static const std::vector<std::string> names{
        "users",      "students",       "class_list_students", "class_list",          "exams",
        "exam_items", "school_periods", "school_years",        "student_credentials",
    };
    return names;
}

SchoolDataGenerator::SchoolDataGenerator(Sizes sizes, std::uint64_t seed) : m_sizes(sizes), m_seed(seed)
{
    // The product is taken in 64 bits so that large sizes cannot overflow an int before the
    // comparison.
    if (m_sizes.firstClassExams > m_sizes.exams
        || static_cast<std::int64_t>(m_sizes.firstClassExams) * m_sizes.firstClassItemsPerExam > m_sizes.examItems)
        throw std::invalid_argument("the first class's exams exceed the exam or item counts");
    // When the first class owns all exams, its items must be all items. One left over would send
    // examOfItem into a division by zero other exams.
    if (m_sizes.firstClassExams == m_sizes.exams
        && static_cast<std::int64_t>(m_sizes.firstClassExams) * m_sizes.firstClassItemsPerExam != m_sizes.examItems)
        throw std::invalid_argument("items left over with no exam to hold them");
    // These four are used as divisors or as ids that rows refer to, so each needs to be at least
    // 1.
    if (m_sizes.classes < 1 || m_sizes.students < 1 || m_sizes.years < 1 || m_sizes.periods < 1)
        throw std::invalid_argument("a school needs at least one class, student, year and period");
}

// Holds all bodies in memory together; writeTo makes the same texts while keeping one at a time.
std::map<std::string, std::string> SchoolDataGenerator::generate() const
{
    std::map<std::string, std::string> bodies;
    for (const std::string &table : tables())
        bodies[table] = generateTable(table);
    return bodies;
}

// Each call starts the table's engine afresh, so a table comes out the same alone or with the
// others, in whatever order they are asked for.
std::string SchoolDataGenerator::generateTable(std::string_view table) const
{
    if (table == "users")
        return users();
    if (table == "students")
        return students();
    if (table == "class_list_students")
        return classListStudents();
    if (table == "class_list")
        return classList();
    if (table == "exams")
        return exams();
    if (table == "exam_items")
        return examItems();
    if (table == "school_periods")
        return schoolPeriods();
    if (table == "school_years")
        return schoolYears();
    if (table == "student_credentials")
        return studentCredentials();
    throw std::invalid_argument("no such table: " + std::string(table));
}

void SchoolDataGenerator::writeTo(const std::filesystem::path &directory) const
{
    std::filesystem::create_directories(directory);
    // One table at a time: the large school's bodies together are 70 MB.
    for (const std::string &table : tables())
        writeFile(directory / (table + ".json"), generateTable(table));
}

// Writes bodies made earlier, such as those of demo. Files are named after the map's keys, and
// tables absent from the map are left alone on disk.
void SchoolDataGenerator::writeTables(const std::map<std::string, std::string> &bodies,
                                      const std::filesystem::path &directory)
{
    std::filesystem::create_directories(directory);
    for (const auto &[table, body] : bodies)
        writeFile(directory / (table + ".json"), body);
}

// The moment the last OpenNow exam closes. The windows open together, so the longest limit
// decides: with 60 minutes and now at 10:07:40, they opened at 10:02 and the answer is 11:02. The
// sum has to match the OpenNow case in demo.
std::time_t SchoolDataGenerator::demoOpenUntil(std::time_t now)
{
    const std::time_t minute = now - now % 60;
    std::time_t until = minute;
    for (const DemoExam &exam : DemoExams) {
        if (exam.window == Window::OpenNow)
            until = std::max(until, minute - OpensBeforeNow + exam.timeLimit * 60);
    }
    return until;
}

// Builds the same nine tables from the fixed lists above. Times are local and follow now, so the
// exams are open, over or still to come relative to the moment of the call. It needs no sizes or
// seed.
std::map<std::string, std::string> SchoolDataGenerator::demo(std::time_t now)
{
    const std::string createdAt = isoLocal(localTimeOn(now, -7, 7, 0, 0));
    std::tm today{};
    localtime_r(&now, &today);
    const int year = today.tm_year + 1900;
    std::map<std::string, std::string> bodies;

    std::vector<Json> users;
    std::vector<Json> students;
    std::vector<Json> credentials;
    for (const DemoAccount &account : DemoAccounts) {
        Json user;
        user["id"] = account.id;
        // The staff code is a constant, so a second staff account would share it.
        user["user_code"] = account.isStudent ? userCodeOf(account.id) : "T2026-0001";
        user["username"] = account.username;
        user["password"] = realBcryptHash(account.password, account.revision);
        user["email_address"] = std::string(account.username) + "@riverside-academy.edu.ph";
        user["is_active"] = 1;
        addDemoAudit(user, createdAt);
        users.push_back(user);
        if (!account.isStudent)
            continue; // a staff account: signing in finds no student

        Json student;
        student["id"] = account.id;
        student["user_id"] = account.id;
        student["prefix"] = nullptr;
        student["suffix"] = nullptr;
        student["first_name"] = account.first;
        student["middle_name"] = account.middle;
        student["last_name"] = account.last;
        student["user_code"] = userCodeOf(account.id);
        addDemoAudit(student, createdAt);
        students.push_back(student);

        Json credential;
        credential["id"] = account.id;
        credential["student_id"] = account.id;
        // Year 2 is the active one in the school_years rows below. Classes and exams use the same
        // id, so the four places have to agree.
        credential["school_year_id"] = 2;
        credential["educational_level_id"] = 2;
        credential["department_id"] = 1;
        credential["course_id"] = nullptr;
        credential["year_level_id"] = 10;
        credential["student_section_id"] = 1;
        credential["is_active"] = 1;
        addDemoAudit(credential, createdAt);
        credentials.push_back(credential);
    }
    bodies["users"] = arrayOf(users);
    bodies["students"] = arrayOf(students);
    bodies["student_credentials"] = arrayOf(credentials);

    std::vector<Json> classes;
    for (const DemoClass &demoClass : DemoClasses) {
        Json object;
        object["id"] = demoClass.id;
        object["name"] = demoClass.name;
        object["code"] = demoClass.code;
        object["school_year_id"] = 2;
        object["school_period_id"] = 1;
        object["teacher_employee_id"] = 1000 + demoClass.id;
        addDemoAudit(object, createdAt);
        classes.push_back(object);
    }
    bodies["class_list"] = arrayOf(classes);

    std::vector<Json> enrolments;
    for (std::size_t i = 0; i < DemoEnrolments.size(); ++i) {
        Json object;
        // Enrolments have no id of their own in the list; the position supplies it, starting from
        // 1.
        object["id"] = i + 1;
        object["class_list_id"] = DemoEnrolments[i][0];
        object["student_id"] = DemoEnrolments[i][1];
        addDemoAudit(object, createdAt);
        enrolments.push_back(object);
    }
    bodies["class_list_students"] = arrayOf(enrolments);

    std::vector<Json> exams;
    for (const DemoExam &exam : DemoExams) {
        std::time_t start = 0;
        std::time_t end = 0;
        // On the whole minute, as a teacher would set it.
        const std::time_t minute = now - now % 60;
        switch (exam.window) {
        case Window::OpenNow:
            start = minute - OpensBeforeNow;
            end = start + exam.timeLimit * 60;
            break;
        case Window::ClosingSoon:
            // The added minute makes up for rounding now down. The end is 240 seconds after the
            // whole minute, so between 3 and 4 minutes are left: at 10:07:40 the exam ends at
            // 10:11, in 3 minutes 20 seconds.
            end = minute + 60 + ClosingSoonLeft;
            start = end - exam.timeLimit * 60;
            break;
        case Window::OverYesterday:
            // Calendar days at fixed local hours rather than 24 hours from now, so the window
            // stays 08:00 to 17:00 across a change of clocks.
            start = localTimeOn(now, -1, 8, 0, 0);
            end = localTimeOn(now, -1, 17, 0, 0);
            break;
        case Window::DueTomorrow:
            start = localTimeOn(now, 1, 8, 0, 0);
            end = localTimeOn(now, 1, 17, 0, 0);
            break;
        }
        const std::string number = std::to_string(exam.id);
        Json object;
        object["id"] = exam.id;
        object["classlist_id"] = exam.classId;
        object["school_year_id"] = 2;
        object["term"] = exam.term;
        object["start_date_time"] = isoLocal(start);
        object["end_date_time"] = isoLocal(end);
        object["time_limit"] = exam.timeLimit;
        object["minutes_used"] = nullptr;
        object["score"] = nullptr;
        object["time_limit_extension"] = exam.extension;
        // Predictable by design, so that a demo user can work them out from the exam's id: exam 3
        // has "exam3", "extend3" and "reopen3".
        object["extension_password"] = "extend" + number;
        object["exam_password"] = "exam" + number;
        object["reopen_password"] = "reopen" + number;
        object["exam_status_id"] = nullptr;
        object["transmission_status_id"] = nullptr;
        addDemoAudit(object, createdAt);
        exams.push_back(object);
    }
    bodies["exams"] = arrayOf(exams);

    std::vector<Json> items;
    for (std::size_t i = 0; i < DemoItems.size(); ++i) {
        Json object;
        object["id"] = i + 1;
        object["exam_id"] = DemoItems[i].examId;
        object["description"] = DemoItems[i].question;
        object["points"] = DemoItems[i].points;
        object["response"] = nullptr;
        addDemoAudit(object, createdAt);
        items.push_back(object);
    }
    bodies["exam_items"] = arrayOf(items);

    std::vector<Json> periods;
    for (int id = 1; id <= 4; ++id) {
        Json object;
        object["id"] = id;
        object["code"] = "Q" + std::to_string(id);
        object["name"] = PeriodNames[id - 1];
        object["is_active"] = id == 1 ? 1 : 0;
        addDemoAudit(object, createdAt);
        periods.push_back(object);
    }
    bodies["school_periods"] = arrayOf(periods);

    std::vector<Json> years;
    for (int id = 1; id <= 2; ++id) {
        // In 2026, id 1 covers 2025-2026 and id 2 covers 2026-2027. The second one is active.
        const int from = year - 2 + id;
        Json object;
        object["id"] = id;
        object["code"] = "SY" + std::to_string(from) + "-" + std::to_string(from + 1);
        object["name"] = "School Year " + std::to_string(from) + "-" + std::to_string(from + 1);
        object["is_active"] = id == 2 ? 1 : 0;
        addDemoAudit(object, createdAt);
        years.push_back(object);
    }
    bodies["school_years"] = arrayOf(years);
    return bodies;
}

// Gives each table its own stream, so a changed draw in one table leaves the other eight as they
// were. Renaming a table changes its contents.
std::mt19937_64 SchoolDataGenerator::randomFor(std::string_view table) const
{
    // FNV-1a of the table name mixed into the seed.
    std::uint64_t hash = 1469598103934665603ULL;
    // The cast keeps a byte above 127 from being sign-extended, so the hash does not depend on
    // whether char is signed.
    for (const char c : table)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    return Random(m_seed ^ hash);
}

// The first firstClassExams exams belong to class 1 and the rest go round classes 2 to the last.
// In the large school exam 21 goes to class 2, exam 819 to class 800 and exam 820 to class 2
// again. With a single class the early return also avoids a remainder by zero.
std::int64_t SchoolDataGenerator::classOfExam(std::int64_t examId) const
{
    if (examId <= m_sizes.firstClassExams || m_sizes.classes == 1)
        return 1;
    return 2 + (examId - m_sizes.firstClassExams - 1) % (m_sizes.classes - 1);
}

// Returns the first item id and the number of items of an exam. Ids run on from exam to exam
// without gaps, and the first extra exams after those of class 1 take one item more. In the large
// school base is 19 and extra 3380: exam 21 starts at item 1001 with 20 items, and exam 3401 at
// 68601 with 19.
std::pair<std::int64_t, std::int64_t> SchoolDataGenerator::itemsOfExam(std::int64_t examId) const
{
    const std::int64_t perFirst = m_sizes.firstClassItemsPerExam;
    const std::int64_t firstItems = m_sizes.firstClassExams * perFirst;
    if (examId <= m_sizes.firstClassExams)
        return {1 + (examId - 1) * perFirst, perFirst};
    const std::int64_t otherExams = m_sizes.exams - m_sizes.firstClassExams;
    const std::int64_t otherItems = m_sizes.examItems - firstItems;
    const std::int64_t base = otherItems / otherExams;
    const std::int64_t extra = otherItems % otherExams;
    const std::int64_t k = examId - m_sizes.firstClassExams - 1;
    return {1 + firstItems + k * base + std::min(k, extra), base + (k < extra ? 1 : 0)};
}

// The inverse of itemsOfExam; the two have to change together. Item 68601 of the large school has
// rest 67600, exactly 3380 * 20, so it lies just past the exams with 20 items and belongs to exam
// 20 + 1 + 3380 = 3401.
std::int64_t SchoolDataGenerator::examOfItem(std::int64_t itemId) const
{
    const std::int64_t perFirst = m_sizes.firstClassItemsPerExam;
    const std::int64_t firstItems = m_sizes.firstClassExams * perFirst;
    const std::int64_t offset = itemId - 1;
    if (offset < firstItems)
        return 1 + offset / perFirst;
    const std::int64_t otherExams = m_sizes.exams - m_sizes.firstClassExams;
    const std::int64_t otherItems = m_sizes.examItems - firstItems;
    const std::int64_t base = otherItems / otherExams;
    const std::int64_t extra = otherItems % otherExams;
    const std::int64_t rest = offset - firstItems;
    // The division by base is reached just when base is above 0. With fewer items than exams base
    // is 0 and extra equals otherItems, so each item takes the first branch.
    const std::int64_t k = rest < extra * (base + 1) ? rest / (base + 1) : extra + (rest - extra * (base + 1)) / base;
    return m_sizes.firstClassExams + 1 + k;
}

// Goes through all students before anyone gets a second enrolment. With 20000 students, enrolment
// 20001 is student 1 again.
std::int64_t SchoolDataGenerator::studentOfEnrolment(std::int64_t enrolmentId) const
{
    return (enrolmentId - 1) % m_sizes.students + 1;
}

std::int64_t SchoolDataGenerator::classOfEnrolment(std::int64_t enrolmentId) const
{
    // Round r of enrolments shifts every student by r * stride classes, so a
    // student never lands twice in one class while rounds < classes / stride.
    const std::int64_t index = enrolmentId - 1;
    const std::int64_t round = index / m_sizes.students;
    // At least 1, since with one or two classes the division gives 0 and each round would repeat
    // the same classes.
    const std::int64_t stride = std::max(1, m_sizes.classes / 3);
    // In the large school the stride is 266, so student 1 lands in classes 1, 267 and 533 through
    // enrolments 1, 20001 and 40001.
    return (index % m_sizes.students + round * stride) % m_sizes.classes + 1;
}

std::string SchoolDataGenerator::users() const
{
    Random random = randomFor("users");
    std::string array = "[";
    for (std::int64_t id = 1; id <= m_sizes.users; ++id) {
        const Person person = personOf(id, m_seed);
        // The id makes the name unique. The names contribute no digits, so the number at the end
        // is the id alone.
        const std::string username = lowerAscii(person.first) + "." + lowerAscii(person.last) + std::to_string(id);
        Json object;
        object["id"] = id;
        object["user_code"] = userCodeOf(id);
        object["username"] = username;
        object["password"] = bcryptHash(random);
        object["email_address"] = username + "@students.riverside-academy.edu.ph";
        // About one user in 50 is inactive.
        object["is_active"] = below(random, 50) == 0 ? 0 : 1;
        addAudit(object, random);
        appendObject(array, object);
    }
    return array + "]";
}

std::string SchoolDataGenerator::students() const
{
    Random random = randomFor("students");
    std::string array = "[";
    for (std::int64_t id = 1; id <= m_sizes.students; ++id) {
        // Students and users pair up by id; extra students reuse the last users.
        const std::int64_t userId = m_sizes.users > 0 ? (id - 1) % m_sizes.users + 1 : id;
        // Takes the name from the user id, not the student id, so that it matches the name inside
        // the user's username. When there are more students than users the ids start over: with 40
        // users, student 41 is user 1.
        const Person person = personOf(userId, m_seed);
        Json object;
        object["id"] = id;
        object["user_id"] = userId;
        object["prefix"] = nullptr;
        // Both branches are wrapped in Json because the conditional operator needs one common
        // type. About one student in 40 has the suffix.
        object["suffix"] = below(random, 40) == 0 ? Json("Jr.") : Json(nullptr);
        object["first_name"] = person.first;
        object["middle_name"] = person.middle;
        object["last_name"] = person.last;
        object["user_code"] = userCodeOf(userId);
        addAudit(object, random);
        appendObject(array, object);
    }
    return array + "]";
}

std::string SchoolDataGenerator::classListStudents() const
{
    Random random = randomFor("class_list_students");
    std::string array = "[";
    for (std::int64_t id = 1; id <= m_sizes.enrolments; ++id) {
        Json object;
        object["id"] = id;
        object["class_list_id"] = classOfEnrolment(id);
        object["student_id"] = studentOfEnrolment(id);
        addAudit(object, random);
        appendObject(array, object);
    }
    return array + "]";
}

std::string SchoolDataGenerator::classList() const
{
    Random random = randomFor("class_list");
    std::string array = "[";
    for (std::int64_t id = 1; id <= m_sizes.classes; ++id) {
        const std::string subject = pick(random, Subjects);
        const int grade = 7 + static_cast<int>(below(random, 6));
        const std::string section = pick(random, SectionNames);
        char code[48];
        // The precision in the format cuts the names: Mathematics, grade 10, Rizal and id 1 give
        // "Math10-Riz-0001". The id keeps codes apart when subject, grade and section repeat.
        std::snprintf(code, sizeof code, "%.4s%d-%.3s-%04lld", subject.c_str(), grade, section.c_str(),
                      static_cast<long long>(id));
        Json object;
        object["id"] = id;
        object["name"] = "Grade " + std::to_string(grade) + " " + subject + " - " + section;
        object["code"] = code;
        // The highest year id, which is the one schoolYears marks as active.
        object["school_year_id"] = m_sizes.years;
        object["school_period_id"] = 1 + below(random, m_sizes.periods);
        object["teacher_employee_id"] = 1000 + below(random, 120);
        addAudit(object, random);
        appendObject(array, object);
    }
    return array + "]";
}

std::string SchoolDataGenerator::exams() const
{
    Random random = randomFor("exams");
    // 60 stands twice, so it is drawn twice as often as each of the others.
    static constexpr std::array TimeLimits{30, 45, 60, 60, 90, 120};
    std::string array = "[";
    for (std::int64_t id = 1; id <= m_sizes.exams; ++id) {
        // One of 150 days from 17 August 2026, then one of 18 half-hour steps from 07:30, so the
        // latest start of a day is 16:00. The window stays open for three days.
        const std::int64_t start = secondsAt(2026, 8, 17, 7, 30) + static_cast<std::int64_t>(below(random, 150)) * 86400
                                   + static_cast<std::int64_t>(below(random, 18)) * 1800;
        Json object;
        object["id"] = id;
        object["classlist_id"] = classOfExam(id);
        object["school_year_id"] = m_sizes.years;
        object["term"] = std::string(pick(random, Terms)) + " " + std::to_string(1 + below(random, 4));
        object["start_date_time"] = isoDateTime(start);
        object["end_date_time"] = isoDateTime(start + 3 * 86400);
        object["time_limit"] = pick(random, TimeLimits);
        object["minutes_used"] = nullptr;
        object["score"] = nullptr;
        object["time_limit_extension"] = 15;
        object["extension_password"] = randomText(random, PasswordAlphabet, 8);
        object["exam_password"] = randomText(random, PasswordAlphabet, 8);
        object["reopen_password"] = randomText(random, PasswordAlphabet, 8);
        object["exam_status_id"] = nullptr;
        object["transmission_status_id"] = nullptr;
        addAudit(object, random);
        appendObject(array, object);
    }
    return array + "]";
}

std::string SchoolDataGenerator::examItems() const
{
    Random random = randomFor("exam_items");
    std::string array = "[";
    // Sets memory aside at 420 bytes an item, 33.6 MB for the large school, to spare repeated
    // copying while the text grows. It is an estimate, not a limit.
    array.reserve(static_cast<std::size_t>(m_sizes.examItems) * 420);
    for (std::int64_t id = 1; id <= m_sizes.examItems; ++id) {
        Json object;
        object["id"] = id;
        object["exam_id"] = examOfItem(id);
        // Target lengths run from 100 to 300, the same 300 at which examItemDescription cuts.
        object["description"] = examItemDescription(random, 100 + static_cast<int>(below(random, 201)));
        object["points"] = 1 + below(random, 5);
        object["response"] = nullptr;
        addAudit(object, random);
        appendObject(array, object);
    }
    return array + "]";
}

std::string SchoolDataGenerator::schoolPeriods() const
{
    Random random = randomFor("school_periods");
    std::string array = "[";
    for (std::int64_t id = 1; id <= m_sizes.periods; ++id) {
        Json object;
        object["id"] = id;
        object["code"] = std::string("P").append(std::to_string(id));
        // Names repeat after ten periods while the code goes on, so period 11 is "First Quarter"
        // with code P11.
        object["name"] = PeriodNames[(id - 1) % PeriodNames.size()];
        object["is_active"] = id == 1 ? 1 : 0;
        addAudit(object, random);
        appendObject(array, object);
    }
    return array + "]";
}

std::string SchoolDataGenerator::schoolYears() const
{
    Random random = randomFor("school_years");
    std::string array = "[";
    const int lastYear = 2026;
    for (std::int64_t id = 1; id <= m_sizes.years; ++id) {
        // Counts back from the last year: with 10 years, id 1 starts in 2017 and id 10 in 2026.
        // The last id is the active one.
        const int from = lastYear - static_cast<int>(m_sizes.years - id);
        Json object;
        object["id"] = id;
        object["code"] = "SY" + std::to_string(from) + "-" + std::to_string(from + 1);
        object["name"] = "School Year " + std::to_string(from) + "-" + std::to_string(from + 1);
        object["is_active"] = id == m_sizes.years ? 1 : 0;
        addAudit(object, random);
        appendObject(array, object);
    }
    return array + "]";
}

std::string SchoolDataGenerator::studentCredentials() const
{
    Random random = randomFor("student_credentials");
    std::string array = "[";
    for (std::int64_t id = 1; id <= m_sizes.credentials; ++id) {
        // Counts how many credentials the student already has. Round 0 is the current, active one;
        // each later round goes a school year further back, and stops at year 1 once the years run
        // out.
        const std::int64_t round = (id - 1) / m_sizes.students;
        const std::int64_t yearLevel = 7 + static_cast<std::int64_t>(below(random, 6));
        Json object;
        object["id"] = id;
        object["student_id"] = (id - 1) % m_sizes.students + 1;
        object["school_year_id"] = std::max<std::int64_t>(1, m_sizes.years - round);
        object["educational_level_id"] = yearLevel <= 10 ? 2 : 3; // junior or senior high
        object["department_id"] = 1 + below(random, 6);
        // The course is drawn for levels 11 and 12 alone, so the number of draws differs between
        // rows. The level comes from the same engine, so the sequence still repeats for a given
        // seed.
        object["course_id"] = yearLevel <= 10 ? Json(nullptr) : Json(1 + below(random, 8));
        object["year_level_id"] = yearLevel;
        object["student_section_id"] = 1 + below(random, 60);
        object["is_active"] = round == 0 ? 1 : 0;
        addAudit(object, random);
        appendObject(array, object);
    }
    return array + "]";
}
