#include "support/school_server_fixture.h"

SchoolServerFixture::SchoolServerFixture(std::map<std::string, std::string> tables)
    : m_server(std::make_unique<SchoolServer>(std::move(tables), std::string(SchoolServer::DefaultApiKey)))
{
    m_server->start();
    qputenv("VELTRA_SERVER_BASE_URL", QByteArray::fromStdString(m_server->baseUrl()));
    qputenv("VELTRA_API_KEY", QByteArray(SchoolServer::DefaultApiKey.data()));
    qputenv("VELTRA_CONNECTIVITY_PROBE_URL",
            QByteArray::fromStdString(m_server->baseUrl() + std::string(SchoolServer::ProbePath)));
}

SchoolServerFixture::~SchoolServerFixture()
{
    m_server->stop();
    qunsetenv("VELTRA_SERVER_BASE_URL");
    qunsetenv("VELTRA_API_KEY");
    qunsetenv("VELTRA_CONNECTIVITY_PROBE_URL");
}

int SchoolServerFixture::rowCount(const std::string &table)
{
    // COUNT(*) yields exactly one row even for an empty table, so front() has a value such as "0"
    // to parse.
    return std::stoi(m_database.rowsOf("SELECT COUNT(*) FROM " + table).front());
}
