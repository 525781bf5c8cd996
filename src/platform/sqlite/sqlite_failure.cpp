#include "platform/sqlite/sqlite_failure.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <string>

DatabaseError sqliteFailure(sqlite3 *handle, int resultCode)
{
    const int code = resultCode & 0xff;
    if (code == SQLITE_CORRUPT) {
        // The errno of the last read or write of the file that failed (the
        // connection's own errno is not kept once SQLite has renamed the
        // error); these are the ones SQLite turns into "malformed".
        int systemError = 0;
        if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_LAST_ERRNO, &systemError) != SQLITE_OK)
            systemError = 0;
        if (systemError == 0)
            systemError = sqlite3_system_errno(handle);
        if (systemError == EIO || systemError == ENXIO || systemError == ERANGE)
            return DatabaseError(std::string("disk I/O error: a read of the file failed (") + std::strerror(systemError)
                                     + ")",
                                 SQLITE_IOERR);
    }
    return DatabaseError(sqlite3_errmsg(handle), code);
}
