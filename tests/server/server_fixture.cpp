#include "server_fixture.h"

#include <fstream>
#include <random>
#include <sstream>

namespace chompstop::server::testing {

// The alphabet must not be empty, or size() - 1 wraps around.
std::string ServerFixture::RandomText(std::size_t length, std::string_view alphabet) {
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text;
    for (std::size_t index = 0; index < length; ++index) text += alphabet[pick(device)];
    return text;
}

// The lengths 44 and 24 are those the settings accept. directory_ is declared before logFile_ and
// database_, which need its path.
ServerFixture::ServerFixture()
    : writeCode_(RandomText(44, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")),
      readCode_(RandomText(24, "0123456789abcdef")),
      logFile_(directory_.Path() / "server.log"),
      database_(std::make_unique<TestDatabase>(directory_.Path())) {
    std::ofstream(directory_.Path() / "empty.conf") << "# the tests give every setting themselves\n";
}

ServerFixture::~ServerFixture() {
    // Servers first: a PostgreSQL database cannot be dropped while they are connected.
    server_.reset();
    database_.reset();
}

std::unique_ptr<ServerProcess> ServerFixture::StartServer(std::vector<std::string> extraArguments) {
    std::vector<std::string> arguments = database_->ServerArguments();
    // An empty config file keeps the repository's development settings out of the tests. Every
    // request comes from one address, so the per-address limits are off (a sanitizer build plays
    // a round slowly enough to spend a whole verification budget on it).
    arguments.insert(arguments.end(), {"--config", (directory_.Path() / "empty.conf").string(), "--port", "0",
                                       "--rate-limit-per-second", "0", "--verification-cpu-ms-per-second", "0",
                                       "--threads", "2"});
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    std::map<std::string, std::string> environment = environment_;
    environment.insert({{"CHOMPSTOP_WRITE_CODE", writeCode_}, {"CHOMPSTOP_READ_CODE", readCode_}});
    return std::make_unique<ServerProcess>(arguments, environment, logFile_, launcher_);
}

ServerProcess& ServerFixture::Restart(std::vector<std::string> extraArguments) {
    // The old server must be gone before the new one opens the same database.
    server_.reset();
    server_ = StartServer(std::move(extraArguments));
    // Guards against a run that meant to test PostgreSQL quietly testing SQLite.
    const std::string storage = database_->IsPostgres() ? "storage: PostgreSQL" : "storage: SQLite";
    EXPECT_NE(server_->Log().rfind(storage), std::string::npos) << server_->Log();
    return *server_;
}

HttpAnswer ServerFixture::Add(const std::string& escapedName, const std::string& score) const {
    return Client().Get("/lb/" + writeCode_ + "/add/" + escapedName + "/" + score);
}

HttpAnswer ServerFixture::ReadBoard() const { return Client().Get("/lb/" + readCode_ + "/pipe/"); }

std::vector<std::pair<std::string, std::string>> ServerFixture::BoardLines() const {
    const HttpAnswer answer = ReadBoard();
    EXPECT_EQ(answer.status, 200u);
    std::vector<std::pair<std::string, std::string>> lines;
    std::istringstream stream(answer.body);
    std::string line;
    while (std::getline(stream, line)) {
        // Splits at the first bar, so "Ann|5" becomes {"Ann", "5"}; an empty body gives no lines.
        const auto bar = line.find('|');
        EXPECT_NE(bar, std::string::npos) << line;
        lines.emplace_back(line.substr(0, bar), line.substr(bar + 1));
    }
    return lines;
}

}  // namespace chompstop::server::testing
