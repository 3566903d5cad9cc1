/*
 * Runs the leaderboard service from process start to exit code. Arguments and environment become
 * settings, and the service built from them runs until Run() returns or something throws; an
 * std::invalid_argument ends with the usage text and code 2, another std::exception with
 * EXIT_FAILURE.
 */
#include <cstdlib>
#include <exception>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "leaderboard_service.h"
#include "log.h"
#include "settings.h"

extern char** environ;

int main(int argc, char** argv) {
    using namespace chompstop::server;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            std::cout << Settings::Usage();
            return EXIT_SUCCESS;
        }
    }
    std::map<std::string, std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        // Splits at the first '=' only, so "A=b=c" gives the key A with the value "b=c".
        if (const auto equals = text.find('='); equals != std::string::npos) {
            environment.emplace(text.substr(0, equals), text.substr(equals + 1));
        }
    }
    Log log;
    try {
        const Settings settings = Settings::FromCommandLine(arguments, environment, "config/leaderboard.conf");
        LeaderboardService service(settings, log);
        service.Run();
    } catch (const std::invalid_argument& error) {
        // This handler has to come first, because std::invalid_argument is itself an
        // std::exception.
        log.Line(std::string("error: ") + error.what());
        std::cerr << Settings::Usage();
        return 2;
    } catch (const std::exception& error) {
        log.Line(std::string("error: ") + error.what());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
