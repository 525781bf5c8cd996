#pragma once

#include "school_server.h"
#include "support/test_database.h"

#include <map>
#include <memory>
#include <string>

// A stand-in school server on 127.0.0.1 and a fresh local database, with the
// app's settings pointing at them while the fixture lives.
class SchoolServerFixture final {
public:
    explicit SchoolServerFixture(std::map<std::string, std::string> tables);
    ~SchoolServerFixture();

    SchoolServer &server() { return *m_server; }
    TestDatabase &database() { return m_database; }

    // Rows in a local table.
    int rowCount(const std::string &table);

private:
    TestDatabase m_database;
    std::unique_ptr<SchoolServer> m_server;
};
