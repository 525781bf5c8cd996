#pragma once

#include "data/database/database_helper.h"

// Stops the database thread once everything declared after it in its scope
// has gone (the window, the services and their last writes), before the
// instance lock and the application object.
class DatabaseClosing final {
public:
    DatabaseClosing() = default;
    DatabaseClosing(const DatabaseClosing &) = delete;
    DatabaseClosing &operator=(const DatabaseClosing &) = delete;
    ~DatabaseClosing() { DatabaseHelper::instance().closeDatabase(); }
};
