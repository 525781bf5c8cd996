/*
 * Pins down how records are built from JSON, how they are written back, and which malformed values
 * are tolerated, dropped or refused. Most slots are table-driven: a row holds JSON text and the
 * expected outcome as text, and a failure is reduced to its kind so that it fits the same column.
 * Single records go through parseObject, while lists go through parseList, which fails on the
 * first bad element, or readList, which sets bad elements aside. The remaining slots cover
 * date-time texts, copies of attached records and the stored form of an enum.
 */
#include "data/models/class_list_model.h"
#include "data/models/class_list_student_model.h"
#include "data/models/date_time_text.h"
#include "data/models/exam_item_model.h"
#include "data/models/exam_model.h"
#include "data/models/json_records.h"
#include "data/models/responses_log_model.h"
#include "data/models/school_period_model.h"
#include "data/models/school_year_model.h"
#include "data/models/student_credential_model.h"
#include "data/models/student_model.h"
#include "data/models/user_model.h"
#include "enums/transmission_status_enum.h"
#include "support/test_helpers.h"

#include <QTest>

namespace {

// Builds the record from JSON text and yields its toJson() value for key,
// "<absent>" for null, or the kind of error the build raised.
template <typename R>
QString convertedValue(const QString &json, const std::string &key)
{
    // The value takes a round trip: JSON text to record, then record to JSON. at() throws the JSON
    // library's own exception for a key that toJson() does not write, so a row must name a key
    // that is written even when its value is null.
    try {
        const auto value = JsonRecords::parseObject<R>(json.toStdString()).toJson().at(key);
        if (value.is_null())
            return QStringLiteral("<absent>");
        // A text is taken without its JSON quotes, so an empty one gives an empty QString and
        // stays distinct from "<absent>". Other values are dumped, the number 12 as 12.
        return value.is_string() ? qs(value.template get<std::string>()) : qs(value.dump());
    } catch (const Failure &error) {
        // Keeps what stands before the first colon, the failure's kind, so that rows do not depend
        // on the wording of the message.
        return qs(error.textForm()).section(u':', 0, 0);
    }
}

// A row can hold a name but not a type, so the template is chosen here at run time. A record name
// new to the table needs its own branch.
QString convertedValue(const QString &record, const QString &json, const std::string &key)
{
    if (record == u"exam")
        return convertedValue<ExamModel>(json, key);
    if (record == u"item")
        return convertedValue<ExamItemModel>(json, key);
    if (record == u"user")
        return convertedValue<UserModel>(json, key);
    if (record == u"student")
        return convertedValue<StudentModel>(json, key);
    // Ends the whole test program, so a mistyped name in a row cannot pass for a conversion
    // result; it is also why no return follows.
    qFatal("unknown record");
}

// Works on a default-built record, so keys whose fields are unset are listed too. The expected
// lists are not alphabetical, so toJson() has to return a JSON type that keeps insertion order.
template <typename R>
QString keysOf()
{
    QStringList keys;
    const auto json = R{}.toJson();
    for (const auto &item : json.items())
        keys << qs(item.key());
    return keys.join(u',');
}

// The six keys that most records below share, in the order they are written. Changing this text
// changes the expectation of each row that uses it.
const QString Audit = QStringLiteral("created_by,created_at,updated_by,updated_at,deleted_by,deleted_at");

} // namespace

class TestRecords final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rows are grouped by how strict a field is. The same bad input, such as "abc", gives 0 for an
    // exam's id, nothing for its class id and a FormatException for an item's id, so a field moved
    // from one group to another changes what callers see.
    void convertsEachKind_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");

        // int, 0 when absent (an exam's id)
        QTest::newRow("exam id number") << "exam"
                                        << "id"
                                        << R"({"id":12})"
                                        << "12";
        QTest::newRow("exam id numeric string") << "exam"
                                                << "id"
                                                << R"({"id":"12"})"
                                                << "12";
        // Blanks around the digits are ignored and the minus sign is kept.
        QTest::newRow("exam id padded string") << "exam"
                                               << "id"
                                               << R"({"id":" -12 "})"
                                               << "-12";
        // A fraction is not cut down to 12: it counts as no whole number at all and so gives the
        // fallback 0. The next row shows the same for a JSON number.
        QTest::newRow("exam id 12.5 string") << "exam"
                                             << "id"
                                             << R"({"id":"12.5"})"
                                             << "0";
        QTest::newRow("exam id 12.5 number") << "exam"
                                             << "id"
                                             << R"({"id":12.5})"
                                             << "0";
        QTest::newRow("exam id abc") << "exam"
                                     << "id"
                                     << R"({"id":"abc"})"
                                     << "0";
        // A boolean is not a number here: true gives the fallback 0, not 1.
        QTest::newRow("exam id boolean") << "exam"
                                         << "id"
                                         << R"({"id":true})"
                                         << "0";
        QTest::newRow("exam id null") << "exam"
                                      << "id"
                                      << R"({"id":null})"
                                      << "0";
        QTest::newRow("exam id missing") << "exam"
                                         << "id"
                                         << R"({})"
                                         << "0";
        // Twenty digits exceed even an unsigned 64-bit integer, whose largest value is
        // 18446744073709551615. The result is the fallback 0, not a wrapped or clamped number.
        QTest::newRow("exam id too large") << "exam"
                                           << "id"
                                           << R"({"id":"99999999999999999999"})"
                                           << "0";
        // int, may be absent
        QTest::newRow("class id number") << "exam"
                                         << "classlist_id"
                                         << R"({"classlist_id":7})"
                                         << "7";
        // A leading plus sign is accepted in a numeric text.
        QTest::newRow("class id string") << "exam"
                                         << "classlist_id"
                                         << R"({"classlist_id":"+7"})"
                                         << "7";
        QTest::newRow("class id 12.5") << "exam"
                                       << "classlist_id"
                                       << R"({"classlist_id":"12.5"})"
                                       << "<absent>";
        QTest::newRow("class id abc") << "exam"
                                      << "classlist_id"
                                      << R"({"classlist_id":"abc"})"
                                      << "<absent>";
        // Had false been converted to 0, the result would be "0"; it is dropped instead, which
        // keeps "no class" apart from a class numbered 0.
        QTest::newRow("class id boolean") << "exam"
                                          << "classlist_id"
                                          << R"({"classlist_id":false})"
                                          << "<absent>";
        // A list holding one number is not unwrapped to that number.
        QTest::newRow("class id list") << "exam"
                                       << "classlist_id"
                                       << R"({"classlist_id":[1]})"
                                       << "<absent>";
        QTest::newRow("class id null") << "exam"
                                       << "classlist_id"
                                       << R"({"classlist_id":null})"
                                       << "<absent>";
        QTest::newRow("class id missing") << "exam"
                                          << "classlist_id"
                                          << R"({})"
                                          << "<absent>";
        // int, required
        QTest::newRow("item id number") << "item"
                                        << "id"
                                        << R"({"id":12})"
                                        << "12";
        QTest::newRow("item id string") << "item"
                                        << "id"
                                        << R"({"id":"12"})"
                                        << "12";
        // From here on the unreadable values of the groups above raise an error, since an item
        // without a usable id cannot be built.
        QTest::newRow("item id 12.5") << "item"
                                      << "id"
                                      << R"({"id":"12.5"})"
                                      << "FormatException";
        QTest::newRow("item id abc") << "item"
                                     << "id"
                                     << R"({"id":"abc"})"
                                     << "FormatException";
        QTest::newRow("item id boolean") << "item"
                                         << "id"
                                         << R"({"id":true})"
                                         << "FormatException";
        // An explicit null and a missing key are treated alike for a required number: both fail.
        QTest::newRow("item id null") << "item"
                                      << "id"
                                      << R"({"id":null})"
                                      << "FormatException";
        QTest::newRow("item id missing") << "item"
                                         << "id"
                                         << R"({})"
                                         << "FormatException";
        // The id asked for is fine; what fails the build is the required user_id, which the JSON
        // lacks. The key column therefore plays no part in this outcome.
        QTest::newRow("student user id missing") << "student"
                                                 << "id"
                                                 << R"({"id":1})"
                                                 << "FormatException";
        // int, required when present
        QTest::newRow("is_active 1") << "user"
                                     << "is_active"
                                     << R"({"id":1,"is_active":1})"
                                     << "1";
        QTest::newRow("is_active string") << "user"
                                          << "is_active"
                                          << R"({"id":1,"is_active":"0"})"
                                          << "0";
        // Stricter than an exam's class id, where an unreadable text counts as absent: here a
        // value that is present must be a whole number.
        QTest::newRow("is_active yes") << "user"
                                       << "is_active"
                                       << R"({"id":1,"is_active":"yes"})"
                                       << "FormatException";
        // Null counts as not present, so it passes where "yes" fails.
        QTest::newRow("is_active null") << "user"
                                        << "is_active"
                                        << R"({"id":1,"is_active":null})"
                                        << "<absent>";
        QTest::newRow("is_active missing") << "user"
                                           << "is_active"
                                           << R"({"id":1})"
                                           << "<absent>";
        // text, may be absent
        QTest::newRow("term text") << "exam"
                                   << "term"
                                   << R"({"term":"Midterm ü"})"
                                   << "Midterm ü";
        // An empty text is a value of its own and is not turned into null.
        QTest::newRow("term empty") << "exam"
                                    << "term"
                                    << R"({"term":""})"
                                    << "";
        // Texts are not converted from other kinds: 5 does not become "5". The error is a
        // TypeError, while unreadable required numbers raise a FormatException, so code that tells
        // failures apart by kind sees two different ones.
        QTest::newRow("term number") << "exam"
                                     << "term"
                                     << R"({"term":5})"
                                     << "TypeError";
        QTest::newRow("term boolean") << "exam"
                                      << "term"
                                      << R"({"term":true})"
                                      << "TypeError";
        QTest::newRow("term object") << "exam"
                                     << "term"
                                     << R"({"term":{}})"
                                     << "TypeError";
        QTest::newRow("term null") << "exam"
                                   << "term"
                                   << R"({"term":null})"
                                   << "<absent>";
        QTest::newRow("term missing") << "exam"
                                      << "term"
                                      << R"({})"
                                      << "<absent>";
        // a failing field fails the whole build, whatever the other fields hold
        QTest::newRow("later field fails") << "exam"
                                           << "id"
                                           << R"({"id":3,"deleted_at":1})"
                                           << "TypeError";
        // The unknown key holds a list, so keys without a field are passed over whatever kind of
        // value they hold.
        QTest::newRow("unknown keys ignored") << "exam"
                                              << "id"
                                              << R"({"x":[1],"id":3})"
                                              << "3";
        // JSON text may repeat a key; the later value replaces the earlier one before the record
        // is built, so 3 is never seen.
        QTest::newRow("repeated key: last wins") << "exam"
                                                 << "id"
                                                 << R"({"id":3,"id":4})"
                                                 << "4";
    }

    void convertsEachKind()
    {
        QFETCH(QString, record);
        QFETCH(QString, key);
        QFETCH(QString, json);
        QFETCH(QString, expected);
        QCOMPARE(convertedValue(record, json, key.toStdString()), expected);
    }

    // The actual keys are already worked out while the table is filled, as each row needs its own
    // record type; the slot that runs per row only compares two texts.
    void toJsonKeepsKeyOrder_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");

        QTest::newRow("exam") << keysOf<ExamModel>()
                              << "id,classlist_id,school_year_id,term,start_date_time,end_date_time,time_limit,"
                                 "minutes_used,reopen_password,score,time_limit_extension,extension_password,"
                                 "exam_password,exam_status_id,transmission_status_id,"
                                     + Audit;
        // The one record here with a key after the shared six: response comes last, so Audit
        // stands in the middle of the text.
        QTest::newRow("exam item") << keysOf<ExamItemModel>() << "id,exam_id,description,points," + Audit + ",response";
        // Neither an id nor any of the shared six keys is written for an answer.
        QTest::newRow("answer, without id")
            << keysOf<ResponsesLogModel>() << "user_id,classlist_id,exam_id,exam_item_id,permit_number,responses";
        QTest::newRow("user")
            << keysOf<UserModel>() << "id,user_code,username,password,email_address,is_active," + Audit;
        QTest::newRow("student")
            << keysOf<StudentModel>() << "id,user_id,prefix,suffix,first_name,middle_name,last_name,user_code," + Audit;
        QTest::newRow("class")
            << keysOf<ClassListModel>() << "id,name,code,school_year_id,school_period_id,teacher_employee_id," + Audit;
        QTest::newRow("enrolment") << keysOf<ClassListStudentModel>() << "id,class_list_id,student_id," + Audit;
        QTest::newRow("school year") << keysOf<SchoolYearModel>() << "id,code,name,is_active," + Audit;
        QTest::newRow("school period") << keysOf<SchoolPeriodModel>() << "id,code,name,is_active," + Audit;
        QTest::newRow("credential") << keysOf<StudentCredentialModel>()
                                    << "id,student_id,school_year_id,educational_level_id,department_id,course_id,"
                                       "year_level_id,student_section_id,is_active,"
                                           + Audit;
    }

    void toJsonKeepsKeyOrder()
    {
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        QCOMPARE(keys, expected);
    }

    void toJsonWritesValuesAndNulls()
    {
        // One input covers several cases: a numeric text for id, a missing points, an explicit
        // null and a key that the record does not know.
        const auto item = JsonRecords::parseObject<ExamItemModel>(
            R"({"id":"5","exam_id":2,"description":"Why?","response":"Because","created_at":null,"extra":1})");
        // Comparing the whole dump checks values, nulls and order at once. The id "5" is written
        // back as the number 5, the missing points as null rather than left out, and extra is
        // gone.
        QCOMPARE(qs(item.toJson().dump()),
                 QStringLiteral(R"({"id":5,"exam_id":2,"description":"Why?","points":null,"created_by":null,)"
                                R"("created_at":null,"updated_by":null,"updated_at":null,"deleted_by":null,)"
                                R"("deleted_at":null,"response":"Because"})"));

        // The input does hold an id, 9, so its absence from the output comes from toJson() and not
        // from the input.
        const auto answer = JsonRecords::parseObject<ResponsesLogModel>(
            R"({"id":9,"user_id":1,"exam_item_id":3,"responses":"x"})");
        QVERIFY(!answer.toJson().contains("id"));
    }

    // Covers parseList, the strict way to read a list: the caller gets all the records or a
    // failure. Contrast readList further down, which keeps the good ones.
    void readsListsOfObjects_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");

        QTest::newRow("empty array") << "[]"
                                     << "0 records";
        QTest::newRow("two objects") << R"([{"id":1},{"id":"2"}])"
                                     << "2 records";
        QTest::newRow("top level object") << R"({"error":"nope"})"
                                          << "FormatException";
        QTest::newRow("element not an object") << "[1]"
                                               << "FormatException";
        QTest::newRow("not JSON") << "<html>"
                                  << "FormatException";
        // The first element is readable, yet no one-record list comes back: the "x" in the second
        // fails the whole call.
        QTest::newRow("failing element") << R"([{"id":1},{"id":"x"}])"
                                         << "FormatException";
    }

    void readsListsOfObjects()
    {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        QString outcome;
        try {
            // Only the number of records is noted; how their fields are converted is checked
            // elsewhere.
            outcome = QString::number(JsonRecords::parseList<UserModel>(json.toStdString()).size())
                      + QStringLiteral(" records");
        } catch (const Failure &error) {
            outcome = qs(error.textForm()).section(u':', 0, 0);
        }
        QCOMPARE(outcome, expected);
    }

    // Reading a server's list for the sync: a record that cannot be read is
    // set aside with its id (when readable) and its field, without the value.
    void setsAsideRecordsThatCannotBeRead_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");

        // Expected texts hold the ids of the records read, a bar, then one entry per record set
        // aside: its id or "?", followed by the reason. With nothing set aside, the text ends at
        // the bar.
        QTest::newRow("all readable") << R"([{"id":1},{"id":"2"}])"
                                      << "1 2 |";
        // The record's own id 2 is readable and is reported, and the reason names the kind
        // "number" but not the 12345 it held. Records 1 and 3, on either side, are kept.
        QTest::newRow("wrong kind") << R"([{"id":1},{"id":2,"password":12345},{"id":3}])"
                                    << R"(1 3 | 2 "password" must be a text, got a number)";
        QTest::newRow("required id missing") << R"([{"username":"ana"},{"id":1}])"
                                             << R"(1 | ? "id" is required but missing)";
        // Both fields are wrong, but only id is reported: one reason is given per record. As id
        // itself is the unreadable field, the entry shows "?".
        QTest::newRow("id not a number") << R"([{"id":"x","email_address":1}])"
                                         << R"(| ? "id" must be a whole number, got a text)";
        // Each bad element gets an entry of its own, in the order of the list. Neither 7 nor null
        // can hold an id, so both show "?".
        QTest::newRow("element not an object") << R"([7,{"id":1},null])"
                                               << "1 | ? not a JSON object; ? not a JSON object";
        // "Got a number" is no slip: 0.5 is of the JSON kind number, and it is the missing
        // wholeness that makes it unreadable.
        QTest::newRow("is_active a fraction") << R"([{"id":4,"is_active":0.5}])"
                                              << R"(| 4 "is_active" must be a whole number, got a number)";
        // Setting aside works on elements only. Text that is no array, or no JSON at all, has no
        // elements to sort and still raises a failure.
        QTest::newRow("not an array") << R"({"error":"nope"})"
                                      << "FormatException";
        QTest::newRow("not JSON") << "<html>"
                                  << "FormatException";
    }

    void setsAsideRecordsThatCannotBeRead()
    {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        QString outcome;
        try {
            const RecordList<UserModel> list = JsonRecords::readList<UserModel>(json.toStdString());
            QStringList ids;
            for (const UserModel &user : list.records)
                ids << QString::number(user.id);
            QStringList unreadable;
            for (const UnreadableRecord &record : list.unreadable)
                unreadable
                    << (record.id ? QString::number(*record.id) : QStringLiteral("?")) + u' ' + qs(record.reason);
            // trimmed() removes the blank left when one side is empty: ids 1 and 2 alone give "1 2
            // |", and a lone unreadable record gives a text that starts with the bar.
            outcome = (ids.join(u' ') + QStringLiteral(" | ") + unreadable.join(QStringLiteral("; "))).trimmed();
        } catch (const Failure &error) {
            outcome = qs(error.textForm()).section(u':', 0, 0);
        }
        QCOMPARE(outcome, expected);
    }

    // Each text is read and written back, so a row shows both what is accepted and the one form in
    // which it is stored.
    void readsDateTimeTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored"); // the text form it is stored back in

        QTest::newRow("local") << "2026-12-15T10:00:00"
                               << "2026-12-15T10:00:00";
        // The space becomes a T, and the offset is kept as written instead of the time being
        // converted to UTC.
        QTest::newRow("a space, an offset") << "2026-12-15 10:00:00+14:00"
                                            << "2026-12-15T10:00:00+14:00";
        // Hour 24 is the end of the day, which is midnight of the next: the 15th turns into the
        // 16th at 00:00:00, and the seconds left out are filled in.
        QTest::newRow("hour 24") << "2026-12-15T24:00"
                                 << "2026-12-16T00:00:00";
        // Found by fuzzing: this is in the year 10000, which has no text form.
        QTest::newRow("hour 24 of the last day of 9999") << "9999-12-31t24"
                                                         << "not read";
        QTest::newRow("not a date-time") << "next Monday"
                                         << "not read";
    }

    void readsDateTimeTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        // A text that cannot be read gives an empty optional rather than an exception, so no try
        // block is needed here.
        const std::optional<QDateTime> dateTime = dateTimeFromText(text.toStdString());
        QCOMPARE(dateTime ? qs(textOfDateTime(*dateTime)) : QStringLiteral("not read"), stored);
    }

    // An attached record must behave as a value: changing it through one exam must not show in
    // another. A member that merely shared the record between copies would compile here just as
    // well and fail the comparisons at the end.
    void copiesHoldTheirOwnAttachedRecords()
    {
        ExamModel exam;
        QVERIFY(!exam.classList);
        ClassListModel biology;
        biology.name = "Biology";
        // Attached to the original before copying starts, so that each copy has a record to
        // duplicate.
        exam.classList = biology;

        // Copy construction, copy assignment and move construction are separate operations of the
        // type, so each is tried. Every exam gets a name of its own, and a shared record would
        // show as the wrong name in one of them.
        ExamModel copy = exam;
        copy.classList->name = "Chemistry";
        ExamModel assigned;
        assigned = exam;
        assigned.classList->name = "Physics";
        // The move takes over the copy's changed record, so "Chemistry" is expected here; copy
        // itself is not looked at again, since its contents after a move are not checked.
        const ExamModel moved = std::move(copy);

        // Looked at last, after both copies were renamed: still "Biology", so neither change
        // reached the original.
        QCOMPARE(qs(exam.classList->name), QStringLiteral("Biology"));
        QCOMPARE(qs(assigned.classList->name), QStringLiteral("Physics"));
        QCOMPARE(qs(moved.classList->name), QStringLiteral("Chemistry"));
    }

    void transmissionStatusStoredNumbersAndText()
    {
        // The numbers are written out on purpose: they are the stored form, so reordering the
        // enumerators or inserting one before them must not shift 0 and 1 unnoticed.
        QCOMPARE(storedValue(TransmissionStatus::pending), 0);
        QCOMPARE(storedValue(TransmissionStatus::submitted), 1);
        // The text form carries the type's name before the dot, not just the enumerator, and code
        // that compares such texts depends on the exact spelling.
        QCOMPARE(qs(textForm(TransmissionStatus::pending)), QStringLiteral("TransmissionStatus.pending"));
        QCOMPARE(qs(textForm(TransmissionStatus::submitted)), QStringLiteral("TransmissionStatus.submitted"));
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "test_records.moc"
