#pragma once

#include <map>
#include <string>

struct sqlite3;

namespace simdjson {
struct padded_string;
namespace dom {
class parser;
}
} // namespace simdjson

// The least work a sync can do: each body parsed once with simdjson and every
// object's values bound straight into one reused INSERT per table, one
// transaction per table. The yardstick the app's sync is compared with.
namespace SyncFloor {

// Writes the nine bodies (table name to JSON array text) in the app's sync
// order into an open database that already has the app's schema. Throws
// std::runtime_error on any failure.
void insertAll(sqlite3 *database, simdjson::dom::parser &parser, const std::map<std::string, std::string> &bodies);

// The same for one table, whose body is already padded for simdjson (as
// padded_string::load reads a file), so the parser copies nothing.
void insertTable(sqlite3 *database, simdjson::dom::parser &parser, const std::string &table,
                 const simdjson::padded_string &body);

} // namespace SyncFloor
