#pragma once

#include "data/models/field_source.h"
#include "data/models/record_codec.h"
#include "data/models/record_list.h"
#include "platform/errors/format_error.h"
#include "platform/errors/type_error.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Reads server JSON into records. The text must be UTF-8; errors of the JSON
// reader (not JSON, top level not an array, an element not an object) are
// raised as JsonError, record conversion errors as the record raises them.
// A text with JsonPadding bytes of spare capacity is read in place; any
// other is first copied into the reader's own buffer.
namespace JsonRecords {

// Spare capacity past the end of a text that lets the reader use it in place.
constexpr std::size_t JsonPadding = 64;

// Calls onObject for each element of a top-level array, in order; onCount,
// when given, first learns the array's length.
void forEachObject(const std::string &json, const std::function<void(const FieldSource &)> &onObject,
                   const std::function<void(std::size_t)> &onCount = {});
// The same, but frees the text once it has been read, before the first
// onObject: a body of tens of megabytes need not stay beside its records.
void forEachObject(std::string &&json, const std::function<void(const FieldSource &)> &onObject,
                   const std::function<void(std::size_t)> &onCount = {});

// Like forEachObject, but an element that is not an object is handed to
// onOtherElement instead of failing the whole list.
void forEachElement(std::string &&json, const std::function<void(const FieldSource &)> &onObject,
                    const std::function<void()> &onOtherElement, const std::function<void(std::size_t)> &onCount);

// The map's "id" read as a whole number, when it can be.
std::optional<std::int64_t> idOf(const FieldSource &object);

// Calls onObject once for a top-level object.
void readObject(const std::string &json, const std::function<void(const FieldSource &)> &onObject);

// A text passed as an rvalue is freed once read (see forEachObject).
template <typename R, typename Text>
std::vector<R> parseList(Text &&json)
{
    std::vector<R> records;
    // Records are large: each is built where it stays, in a list sized once.
    forEachObject(
        std::forward<Text>(json),
        [&records](const FieldSource &object) { RecordCodec::fill(records.emplace_back(), object); },
        [&records](std::size_t count) { records.reserve(count); });
    return records;
}

// Reads a list as parseList does, except that a record that cannot be read
// (a value of the wrong kind, a required field missing, an element that is
// not an object) is set aside in unreadable instead of failing the whole
// list. Text that is not a JSON array still fails.
// Builds the next record of a list from object into records, or, when it
// cannot be read (a value of the wrong kind, a required field missing), sets
// it aside in unreadable with its id and why.
template <typename R>
void readRecord(const FieldSource &object, std::vector<R> &records, std::vector<UnreadableRecord> &unreadable)
{
    const auto setAside = [&](const auto &error) {
        records.pop_back();
        unreadable.push_back({idOf(object), "\"" + error.field() + "\" " + error.fault()});
    };
    try {
        RecordCodec::fill(records.emplace_back(), object);
    } catch (const FormatError &error) {
        setAside(error);
    } catch (const TypeError &error) {
        setAside(error);
    }
}

// What an element that is not an object costs: it is set aside.
inline UnreadableRecord notAnObject()
{
    return {std::nullopt, "not a JSON object"};
}

// Reads a list as parseList does, except that a record that cannot be read
// (see readRecord, and an element that is not an object) is set aside in
// unreadable instead of failing the whole list. Text that is not a JSON
// array still fails.
template <typename R>
RecordList<R> readList(std::string &&json)
{
    RecordList<R> list;
    forEachElement(
        std::move(json), [&list](const FieldSource &object) { readRecord(object, list.records, list.unreadable); },
        [&list] { list.unreadable.push_back(notAnObject()); },
        [&list](std::size_t count) { list.records.reserve(count); });
    return list;
}

template <typename R>
R parseObject(const std::string &json)
{
    std::optional<R> record;
    readObject(json, [&record](const FieldSource &object) { record = R::fromJson(object); });
    return std::move(*record);
}

} // namespace JsonRecords
