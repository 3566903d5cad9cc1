#include "server_fixture.h"

#include <fstream>
#include <random>
#include <sstream>

namespace chompstop::server::testing {

std::string ServerFixture::random_text(std::size_t length, std::string_view alphabet) {
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text;
    for (std::size_t index = 0; index < length; ++index) text += alphabet[pick(device)];
    return text;
}

ServerFixture::ServerFixture()
    : write_code_(random_text(44, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")),
      read_code_(random_text(24, "0123456789abcdef")),
      log_file_(directory_.path() / "server.log"),
      database_(std::make_unique<TestDatabase>(directory_.path())) {
    std::ofstream(directory_.path() / "empty.conf") << "# the tests give every setting themselves\n";
}

ServerFixture::~ServerFixture() {
    // Servers first: a PostgreSQL database cannot be dropped while they are connected.
    server_.reset();
    database_.reset();
}

std::unique_ptr<ServerProcess> ServerFixture::start_server(std::vector<std::string> extra_arguments) {
    std::vector<std::string> arguments = database_->server_arguments();
    // An empty config file keeps the repository's development settings out of the tests.
    arguments.insert(arguments.end(), {"--config", (directory_.path() / "empty.conf").string(), "--port", "0",
                                       "--rate-limit-per-second", "0", "--threads", "2"});
    arguments.insert(arguments.end(), extra_arguments.begin(), extra_arguments.end());
    return std::make_unique<ServerProcess>(
        arguments, std::map<std::string, std::string>{{"CHOMPSTOP_WRITE_CODE", write_code_},
                                                      {"CHOMPSTOP_READ_CODE", read_code_}},
        log_file_, launcher_);
}

ServerProcess& ServerFixture::restart(std::vector<std::string> extra_arguments) {
    server_.reset();
    server_ = start_server(std::move(extra_arguments));
    // Guards against a run that meant to test PostgreSQL quietly testing SQLite.
    const std::string storage = database_->is_postgres() ? "storage: PostgreSQL" : "storage: SQLite";
    EXPECT_NE(server_->log().rfind(storage), std::string::npos) << server_->log();
    return *server_;
}

HttpAnswer ServerFixture::add(const std::string& escaped_name, const std::string& score) const {
    return client().get("/lb/" + write_code_ + "/add/" + escaped_name + "/" + score);
}

HttpAnswer ServerFixture::read_board() const { return client().get("/lb/" + read_code_ + "/pipe/"); }

std::vector<std::pair<std::string, std::string>> ServerFixture::board_lines() const {
    const HttpAnswer answer = read_board();
    EXPECT_EQ(answer.status, 200u);
    std::vector<std::pair<std::string, std::string>> lines;
    std::istringstream stream(answer.body);
    std::string line;
    while (std::getline(stream, line)) {
        const auto bar = line.find('|');
        EXPECT_NE(bar, std::string::npos) << line;
        lines.emplace_back(line.substr(0, bar), line.substr(bar + 1));
    }
    return lines;
}

}  // namespace chompstop::server::testing
