#pragma once

#include "platform/errors/database_error.h"

struct sqlite3;

// The error of a statement that failed on a connection, in words that match
// the fault. SQLite reports a read that the disk refused (EIO) as "database
// disk image is malformed", which sends people to delete a sound file: such
// an error is named as the read error it is.
DatabaseError sqliteFailure(sqlite3 *handle, int resultCode);
