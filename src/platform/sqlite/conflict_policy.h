#pragma once

// What an insert does when a row with the same key is already stored.
enum class ConflictPolicy {
    Replace, // INSERT OR REPLACE: the stored row is deleted and written anew
    Ignore,  // INSERT OR IGNORE: the stored row is left untouched
};
