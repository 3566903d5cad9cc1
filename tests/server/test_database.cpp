/*
 * Gives each test its own board and picks the backend once, in the constructor, from the
 * environment. With PostgreSQL it creates a database through the administration address and keeps
 * a second address for the server. The names left empty mark the SQLite case, and both the
 * destructor and ServerArguments go by them.
 */
#include "test_database.h"

#include <libpq-fe.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>

#include <unistd.h>

namespace chompstop::server::testing {

TestDatabase::TestDatabase(const std::filesystem::path& directory) : directory_(directory / "data") {
    const char* address = std::getenv("CHOMPSTOP_TEST_POSTGRES_URL");
    if (!address || !*address) return;
    static std::atomic<int> counter{0};
    administrationAddress_ = address;
    // The process id separates test programs running at once, and the counter separates boards
    // within one process, as in "board_4711_0" and "board_4711_1".
    databaseName_ = "board_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    // The name is built from digits only, so it can stand in the statement as it is.
    Execute(administrationAddress_, "CREATE DATABASE " + databaseName_);
    // Everything after the last slash is replaced, so the configured address has to end in its
    // database name: ".../postgres" becomes ".../board_4711_0".
    const auto slash = administrationAddress_.rfind('/');
    postgresAddress_ = administrationAddress_.substr(0, slash + 1) + databaseName_;
}

TestDatabase::~TestDatabase() {
    if (databaseName_.empty()) return;
    try {
        // FORCE ends sessions still connected to the database, which would otherwise make the drop
        // fail.
        Execute(administrationAddress_, "DROP DATABASE IF EXISTS " + databaseName_ + " WITH (FORCE)");
    } catch (const std::exception&) {
        // The cluster is thrown away after the run anyway.
    }
}

std::vector<std::string> TestDatabase::ServerArguments() const {
    if (IsPostgres()) return {"--db", postgresAddress_};
    return {"--data-dir", directory_.string()};
}

void TestDatabase::Execute(const std::string& address, const std::string& sql) {
    PGconn* connection = PQconnectdb(address.c_str());
    if (PQstatus(connection) != CONNECTION_OK) {
        const std::string message = PQerrorMessage(connection);
        PQfinish(connection);
        throw std::runtime_error("cannot reach the test PostgreSQL cluster: " + message);
    }
    PGresult* result = PQexec(connection, sql.c_str());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    // The text belongs to the connection, so it is copied before PQfinish frees it.
    const std::string message = PQerrorMessage(connection);
    PQclear(result);
    PQfinish(connection);
    if (!ok) throw std::runtime_error(sql + ": " + message);
}

}  // namespace chompstop::server::testing
