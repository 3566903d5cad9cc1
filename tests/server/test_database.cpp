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
    administration_address_ = address;
    database_name_ = "board_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    // The name is built from digits only, so it can stand in the statement as it is.
    execute(administration_address_, "CREATE DATABASE " + database_name_);
    const auto slash = administration_address_.rfind('/');
    postgres_address_ = administration_address_.substr(0, slash + 1) + database_name_;
}

TestDatabase::~TestDatabase() {
    if (database_name_.empty()) return;
    try {
        execute(administration_address_, "DROP DATABASE IF EXISTS " + database_name_ + " WITH (FORCE)");
    } catch (const std::exception&) {
        // The cluster is thrown away after the run anyway.
    }
}

std::vector<std::string> TestDatabase::server_arguments() const {
    if (is_postgres()) return {"--db", postgres_address_};
    return {"--data-dir", directory_.string()};
}

void TestDatabase::execute(const std::string& address, const std::string& sql) {
    PGconn* connection = PQconnectdb(address.c_str());
    if (PQstatus(connection) != CONNECTION_OK) {
        const std::string message = PQerrorMessage(connection);
        PQfinish(connection);
        throw std::runtime_error("cannot reach the test PostgreSQL cluster: " + message);
    }
    PGresult* result = PQexec(connection, sql.c_str());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    const std::string message = PQerrorMessage(connection);
    PQclear(result);
    PQfinish(connection);
    if (!ok) throw std::runtime_error(sql + ": " + message);
}

}  // namespace chompstop::server::testing
