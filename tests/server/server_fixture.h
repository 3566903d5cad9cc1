#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "http_test_client.h"
#include "server_process.h"
#include "temporary_directory.h"
#include "test_database.h"

namespace chompstop::server::testing {

// A real server on a free port, with codes drawn at random for each test and an empty board
// of the storage under test. Rate limiting is off unless a test asks for it.
class ServerFixture : public ::testing::Test {
protected:
    ServerFixture();
    ~ServerFixture() override;

    std::unique_ptr<ServerProcess> StartServer(std::vector<std::string> extraArguments = {});

    // Starts the fixture's own server, replacing a previous one (which must be stopped first).
    ServerProcess& Restart(std::vector<std::string> extraArguments = {});

    HttpTestClient Client(std::string source = "127.0.0.1") const { return HttpTestClient(server_->Port(), std::move(source)); }

    HttpAnswer Add(const std::string& escapedName, const std::string& score) const;
    HttpAnswer ReadBoard() const;
    std::vector<std::pair<std::string, std::string>> BoardLines() const;

    std::string writeCode_;
    std::string readCode_;
    TemporaryDirectory directory_;
    std::filesystem::path logFile_;
    std::unique_ptr<TestDatabase> database_;
    std::unique_ptr<ServerProcess> server_;
    std::vector<std::string> launcher_;  // for the next start, e.g. prlimit with a lower open-file limit
    std::map<std::string, std::string> environment_;  // for the next start, besides the codes

    static std::string RandomText(std::size_t length, std::string_view alphabet);
};

}  // namespace chompstop::server::testing
