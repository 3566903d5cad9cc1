#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace chompstop::server::testing {

// An empty board for one test. With CHOMPSTOP_TEST_POSTGRES_URL set (the address of a
// throw-away cluster's maintenance database) it is a new PostgreSQL database, dropped at the
// end; otherwise an SQLite file in the test's own directory.
class TestDatabase {
public:
    explicit TestDatabase(const std::filesystem::path& directory);
    ~TestDatabase();

    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // The flags that point a server at this board.
    std::vector<std::string> ServerArguments() const;

    bool IsPostgres() const { return !postgresAddress_.empty(); }

private:
    static void Execute(const std::string& address, const std::string& sql);

    std::filesystem::path directory_;
    std::string administrationAddress_;
    std::string databaseName_;
    std::string postgresAddress_;
};

}  // namespace chompstop::server::testing
