/*
 * Runs the server binary as a child and follows it through its log file. The constructor returns
 * only once the log names the listening port, so a constructed object can be used at once;
 * otherwise it throws. process_ is positive only while there is a child to reap, and Stop and the
 * destructor rely on that.
 */
#include "server_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace chompstop::server::testing {

ServerProcess::ServerProcess(std::vector<std::string> arguments, std::map<std::string, std::string> environment,
                             std::filesystem::path logFile, std::vector<std::string> launcher)
    : logFile_(std::move(logFile)) {
    arguments.insert(arguments.begin(), CHOMPSTOP_SERVER_BINARY);
    // Goes in front of the binary, giving launcher, server, arguments.
    arguments.insert(arguments.begin(), launcher.begin(), launcher.end());
    // argv holds pointers into the strings, so arguments must not change from here on.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environmentLines;
    // ASan/UBSan options of the test run must reach the server too.
    for (const char* name : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        // The child gets only these variables and the given ones, so settings in the developer's
        // shell do not reach it.
        if (const char* value = std::getenv(name)) environmentLines.push_back(std::string(name) + "=" + value);
    }
    for (const auto& [name, value] : environment) environmentLines.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& line : environmentLines) envp.push_back(line.data());
    envp.push_back(nullptr);

    const std::size_t logOffset = Log().size();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logFile_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // posix_spawn does not search PATH, so a launcher needs its full path. It returns the error
    // instead of setting errno.
    const int spawned = posix_spawn(&process_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + std::string(argv[0]));

    // The server logs its address once it accepts connections. The log may already hold an
    // earlier run's lines, so only what this run appended counts.
    static const std::regex listening(R"(listening on [^ ]*:([0-9]+) )");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string text = Log().substr(std::min(logOffset, Log().size()));
        std::smatch match;
        // The space after the digits matters: a line caught half written, such as ":401" of
        // ":40123 ", does not match yet.
        if (std::regex_search(text, match, listening)) {
            port_ = static_cast<std::uint16_t>(std::stoi(match[1]));
            return;
        }
        int status = 0;
        if (waitpid(process_, &status, WNOHANG) == process_) {
            process_ = -1;
            throw std::runtime_error("chompstop-server exited during start-up:\n" + text);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The destructor does not run when a constructor throws, so the child is killed and reaped
    // here.
    kill(process_, SIGKILL);
    waitpid(process_, nullptr, 0);
    process_ = -1;
    throw std::runtime_error("chompstop-server did not start:\n" + Log());
}

ServerProcess::~ServerProcess() {
    // After Stop process_ is -1, and kill(-1) would signal every process the user may signal.
    if (process_ > 0) {
        kill(process_, SIGKILL);
        waitpid(process_, nullptr, 0);
    }
}

int ServerProcess::Stop() {
    if (process_ <= 0) return -1;
    kill(process_, SIGTERM);
    int status = 0;
    waitpid(process_, &status, 0);
    process_ = -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child ended by SIGKILL (9) gives 137.
    return 128 + WTERMSIG(status);
}

std::string ServerProcess::Log() const {
    // Before the first start there is no file, and the result is an empty string.
    std::ifstream stream(logFile_);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

}  // namespace chompstop::server::testing
