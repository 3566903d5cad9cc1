#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace chompstop::server::testing {

// The real chompstop-server as a child process on a port the kernel picks, with its standard
// error captured in a file so tests can read the log.
class ServerProcess {
public:
    // `launcher` runs the server (it must exec it in its own process, as prlimit does).
    ServerProcess(std::vector<std::string> arguments, std::map<std::string, std::string> environment,
                  std::filesystem::path logFile, std::vector<std::string> launcher = {});
    ~ServerProcess();

    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    std::uint16_t Port() const { return port_; }

    // Sends SIGTERM and waits; returns the exit status (or 128 + signal).
    int Stop();

    std::string Log() const;

private:
    pid_t process_ = -1;
    std::uint16_t port_ = 0;
    std::filesystem::path logFile_;
};

}  // namespace chompstop::server::testing
