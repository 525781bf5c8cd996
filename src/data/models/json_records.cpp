#include "data/models/json_records.h"

#include "data/models/json_object_fields.h"
#include "platform/errors/json_error.h"

#include <simdjson.h>

#include <optional>

namespace JsonRecords {
namespace {

// The header states the padding without including simdjson, so a mismatch has to stop the build
// here.
static_assert(JsonPadding == simdjson::SIMDJSON_PADDING);

// Reads the whole text into the caller's document, which then holds its own
// copy of every value. The parser and its working buffers go when this
// returns and the document when the caller drops it: a parser kept for reuse
// would hold the largest body's worth of memory for the rest of the run.
simdjson::dom::element parseInto(simdjson::dom::document &document, const std::string &json)
{
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    // Copies the text only when it lacks the padding the parser reads past its end.
    const auto error = parser.parse_into_document(document, json).get(root);
    if (error)
        throw JsonError(std::string("Invalid JSON: ") + simdjson::error_message(error));
    return root;
}

// where opens the error message, as in "An element of the array is not a JSON object".
void readElement(simdjson::dom::element element, const std::function<void(const FieldSource &)> &onObject,
                 const char *where)
{
    simdjson::dom::object object;
    if (element.get_object().get(object))
        throw JsonError(std::string(where) + " is not a JSON object");
    onObject(JsonObjectFields(object));
}

simdjson::dom::array arrayOf(simdjson::dom::element root)
{
    simdjson::dom::array array;
    if (root.get_array().get(array))
        throw JsonError("Expected a JSON array at the top level");
    return array;
}

// Stops at the first element that is not an object, but onObject has already run for those before
// it: [{}, 5] gives one call and then a JsonError.
void forEachElement(simdjson::dom::element root, const std::function<void(const FieldSource &)> &onObject,
                    const std::function<void(std::size_t)> &onCount)
{
    const simdjson::dom::array array = arrayOf(root);
    if (onCount)
        onCount(array.size());
    for (const auto element : array)
        readElement(element, onObject, "An element of the array");
}

} // namespace

void forEachObject(const std::string &json, const std::function<void(const FieldSource &)> &onObject,
                   const std::function<void(std::size_t)> &onCount)
{
    // Declared here rather than inside the parse so that it lives through all the callbacks.
    simdjson::dom::document document;
    forEachElement(parseInto(document, json), onObject, onCount);
}

void forEachObject(std::string &&json, const std::function<void(const FieldSource &)> &onObject,
                   const std::function<void(std::size_t)> &onCount)
{
    simdjson::dom::document document;
    const simdjson::dom::element root = parseInto(document, json);
    // Swapping with an empty temporary releases the buffer, whereas clear() may keep its capacity.
    // root stays valid because it refers to the document, not to this text.
    std::string().swap(json);
    forEachElement(root, onObject, onCount);
}

// [{"id":1}, 7, {"id":2}] leads to onObject, onOtherElement, onObject. onOtherElement is called
// without a test, so it must not be empty.
void forEachElement(std::string &&json, const std::function<void(const FieldSource &)> &onObject,
                    const std::function<void()> &onOtherElement, const std::function<void(std::size_t)> &onCount)
{
    simdjson::dom::document document;
    const simdjson::dom::array array = arrayOf(parseInto(document, json));
    std::string().swap(json);
    if (onCount)
        onCount(array.size());
    for (const auto element : array) {
        simdjson::dom::object object;
        if (element.get_object().get(object))
            onOtherElement();
        else
            onObject(JsonObjectFields(object));
    }
}

// Collects just this one key, so readList can still name a record whose other fields failed to
// convert. Both 42 and "42" give 42; a missing key, null or 4.5 gives nothing.
std::optional<std::int64_t> idOf(const FieldSource &object)
{
    static constexpr std::string_view keys[] = {"id"};
    FieldValue id{};
    object.collect(keys, std::span(&id, 1));
    return RecordCodec::integerOf(id);
}

// Either calls onObject once or throws, which parseObject relies on when it dereferences its
// optional.
void readObject(const std::string &json, const std::function<void(const FieldSource &)> &onObject)
{
    simdjson::dom::document document;
    readElement(parseInto(document, json), onObject, "The top-level value");
}

} // namespace JsonRecords
