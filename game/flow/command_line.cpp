#include "game/flow/command_line.h"

#include <boost/program_options.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <sstream>
#include <string_view>

#include "game/adverts/advert_settings.h"
#include "game/autoplay/autoplay_player.h"
#include "game/menus/select_shark_type.h"
#ifdef CHOMPSTOP_HAS_DESKTOP
#include "engine/platform/desktop/desktop_app.h"
#endif

namespace game {
namespace {

namespace po = boost::program_options;

struct Targets {
    GameOptions& game;
    engine::platform::DesktopOptions* desktop;
};

// Reads an option's value into the targets; answers why it is not one, or nothing when it is.
using Reader = std::function<std::optional<std::string>(const std::string& value, Targets& targets)>;

enum class Section { Run, Autoplay, Replay, Window, Program };

// One option: its name, its value's placeholder in --help (none for a switch), its help text and
// its reader. Both the parsing and --help come from the table below.
struct OptionEntry {
    const char* name;
    const char* value;
    const char* help;
    Section section;
    Reader read;
};

// The reason a value is refused, in one line that names the option and quotes the value.
std::string Refused(std::string_view option, std::string_view wanted, const std::string& value) {
    return "--" + std::string(option) + " needs " + std::string(wanted) + ", not \"" + value + "\"";
}

// A whole number in [minimum, maximum], digits only: no sign, no spaces, no exponent, so that
// "-1" is never taken for a huge unsigned seed and "10x" never for 10.
template <typename Number>
std::optional<Number> WholeNumber(const std::string& text, Number minimum, Number maximum) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    Number number{};
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (failure != std::errc() || end != text.data() + text.size() || number < minimum || number > maximum) return std::nullopt;
    return number;
}

// A reader that stores a non-empty text (a folder, a file, an address).
Reader Text(const char* option, const char* wanted, std::string GameOptions::*field) {
    return [=](const std::string& value, Targets& targets) -> std::optional<std::string> {
        if (value.empty()) return Refused(option, wanted, value);
        targets.game.*field = value;
        return std::nullopt;
    };
}

// A reader that sets a switch.
Reader Switch(bool GameOptions::*field) {
    return [=](const std::string&, Targets& targets) -> std::optional<std::string> {
        targets.game.*field = true;
        return std::nullopt;
    };
}

std::string SkinList() {
    std::string names;
    for (const std::string& skin : SelectSharkType::SharkNames()) names += (names.empty() ? "" : ", ") + skin;
    return names;
}

std::vector<OptionEntry> Table(bool window) {
    std::vector<OptionEntry> table = {
        {"headless", nullptr, "runs without a window or a sound device, on a fixed step of 1/60 s", Section::Run,
         Switch(&GameOptions::headless)},
        {"frames", "N",
         "frames to run, 1/60 s each (headless without --autoplay: 600 by default; in the window: until it is closed)",
         Section::Run,
         [](const std::string& value, Targets& targets) -> std::optional<std::string> {
             const auto frames = WholeNumber<long long>(value, 0, std::numeric_limits<long long>::max());
             if (!frames) return Refused("frames", "a count of frames, 0 or more", value);
             targets.game.frames = *frames;
             return std::nullopt;
         }},
        {"seed", "S", "the random source's seed (without it, a fresh one at every start, told in the log)", Section::Run,
         [](const std::string& value, Targets& targets) -> std::optional<std::string> {
             const auto seed = WholeNumber<unsigned long long>(value, 0, std::numeric_limits<unsigned long long>::max());
             if (!seed) return Refused("seed", "a whole number from 0 to " + std::to_string(std::numeric_limits<unsigned long long>::max()), value);
             targets.game.seed = *seed;
             return std::nullopt;
         }},
        {"data-dir", "DIR", "the folder of the save files and preferences (default: the user's data folder)", Section::Run,
         Text("data-dir", "a folder", &GameOptions::dataDirectory)},
        {"leaderboard", "URL", "the leaderboard's base address, ending in /lb/", Section::Run,
         [](const std::string& value, Targets& targets) -> std::optional<std::string> {
             if (!value.ends_with("/lb/")) return Refused("leaderboard", "an address that ends with /lb/", value);
             targets.game.leaderboardUrl = value;
             return std::nullopt;
         }},
        {"ca-file", "FILE",
         "checks the leaderboard's https certificate against the authorities in FILE (PEM) instead of the system's, "
         "e.g. a board's own self-signed certificate",
         Section::Run, Text("ca-file", "a file of certificates", &GameOptions::certificateAuthorities)},
        {"real-time", nullptr,
         "without a window, runs the frames at the pace of the clock, as a device plays them: a round played faster "
         "goes to the board without its ticket",
         Section::Run, Switch(&GameOptions::realTime)},
        {"advert-fill", "R",
         "the share (0 to 1) of adverts the built-in advert service serves; the others fail with \"Advert could not be "
         "shown\" (default: config/adverts.conf)",
         Section::Run,
         [](const std::string& value, Targets& targets) -> std::optional<std::string> {
             const std::optional<double> fill = AdvertSettings::ParseFillRate(value);
             if (!fill) return Refused("advert-fill", "a share from 0 to 1 such as 0.3", value);
             targets.game.advertFill = *fill;
             return std::nullopt;
         }},
        {"assets", "DIR", "the built assets folder (default: assets beside the program)", Section::Run,
         [](const std::string& value, Targets& targets) -> std::optional<std::string> {
             if (value.empty()) return Refused("assets", "a folder", value);
             targets.game.assetDirectory = value;
#ifdef CHOMPSTOP_HAS_DESKTOP
             if (targets.desktop) targets.desktop->presentation.assetDirectory = value;
#endif
             return std::nullopt;
         }},
        {"verbose", nullptr, "also prints the log while autoplaying or playing back", Section::Run,
         Switch(&GameOptions::verbose)},

        {"autoplay", nullptr, "a bot plays the rounds and prints one JSON line for each", Section::Autoplay,
         Switch(&GameOptions::autoplay)},
        {"rounds", "N", "the rounds the bot plays, 1 to 1000000 (default 1)", Section::Autoplay,
         [](const std::string& value, Targets& targets) -> std::optional<std::string> {
             const auto rounds = WholeNumber<int>(value, 1, 1'000'000);
             if (!rounds) return Refused("rounds", "a count from 1 to 1000000", value);
             targets.game.rounds = *rounds;
             return std::nullopt;
         }},
        {"skins", "A,B,...", "the bot's rounds parade these shark skins", Section::Autoplay,
         [](const std::string& value, Targets& targets) -> std::optional<std::string> {
             std::optional<std::vector<std::string>> skins = AutoplayPlayer::ParseSkins(value);
             if (!skins) return Refused("skins", "skins separated by commas, from " + SkinList(), value);
             targets.game.skins = std::move(*skins);
             return std::nullopt;
         }},
        {"give-up-after", "S", "the bot stops tapping S seconds into a round, so that the round soon ends",
         Section::Autoplay,
         [](const std::string& value, Targets& targets) -> std::optional<std::string> {
             const auto seconds = WholeNumber<int>(value, 0, 1'000'000);
             if (!seconds) return Refused("give-up-after", "whole seconds, 0 or more", value);
             targets.game.giveUpAfterSeconds = static_cast<double>(*seconds);
             return std::nullopt;
         }},
        {"daily", nullptr,
         "the bot's first round is the day's, from the menu's Today's sharks (needs a board that deals it; without "
         "one the bot plays the main board's)",
         Section::Autoplay, Switch(&GameOptions::daily)},
        {"keep-rounds", "DIR", "also writes every round's record to DIR/round-N.replay", Section::Autoplay,
         Text("keep-rounds", "a folder", &GameOptions::keepRoundsDirectory)},

        {"replay", "FILE",
         "plays a recorded round (LastRound.replay and BestRound.replay in the data folder are the last and the best) "
         "and prints its JSON line, the same as when it was played; without --headless it plays in the window",
         Section::Replay, Text("replay", "a file", &GameOptions::replayPath)},
        {"hashes", nullptr, "also prints the state hash of every frame of the replay, one a line", Section::Replay,
         Switch(&GameOptions::hashes)},

        {"licences", nullptr, "prints the game's licence and the notices of the other projects in it", Section::Program,
         Switch(&GameOptions::licences)},
        {"help", nullptr, "prints this help", Section::Program, nullptr},
    };
#ifdef CHOMPSTOP_HAS_DESKTOP
    if (window) {
        table.push_back({"screenshot", "FILE.png", "writes the last of --frames N frames to FILE.png", Section::Window,
                         [](const std::string& value, Targets& targets) -> std::optional<std::string> {
                             if (value.empty()) return Refused("screenshot", "a file name", value);
                             targets.desktop->screenshotPath = value;
                             return std::nullopt;
                         }});
        table.push_back({"press", "FRAME:X,Y",
                         "taps at frame FRAME at (X, Y) in reference pixels of the 1080 x 1920 screen, from its bottom "
                         "left; again for more taps",
                         Section::Window, [](const std::string& value, Targets& targets) -> std::optional<std::string> {
                             engine::platform::DesktopOptions::ScriptedPress press{};
                             int used = 0;
                             if (std::sscanf(value.c_str(), "%ld:%f,%f%n", &press.frame, &press.x, &press.y, &used) != 3 ||
                                 static_cast<std::size_t>(used) != value.size() || press.frame < 0 ||
                                 !std::isfinite(press.x) || !std::isfinite(press.y))
                                 return Refused("press", "FRAME:X,Y such as 30:540,1030", value);
                             targets.desktop->presses.push_back(press);
                             return std::nullopt;
                         }});
        table.push_back({"window", "WxH", "the window's size in pixels (default 540x960)", Section::Window,
                         [](const std::string& value, Targets& targets) -> std::optional<std::string> {
                             int width = 0, height = 0, used = 0;
                             if (std::sscanf(value.c_str(), "%dx%d%n", &width, &height, &used) != 2 ||
                                 static_cast<std::size_t>(used) != value.size() || width < 1 || height < 1)
                                 return Refused("window", "WIDTHxHEIGHT such as 540x960", value);
                             targets.desktop->windowWidth = width;
                             targets.desktop->windowHeight = height;
                             return std::nullopt;
                         }});
        table.push_back({"steps", "N", "runs N steps of 1/60 s per drawn frame, 1 to 60", Section::Window,
                         [](const std::string& value, Targets& targets) -> std::optional<std::string> {
                             const auto steps = WholeNumber<int>(value, 1, 60);
                             if (!steps) return Refused("steps", "a count from 1 to 60", value);
                             targets.desktop->presentation.steps.stepsPerFrame = *steps;
                             targets.desktop->presentation.steps.pace = engine::platform::StepPolicy::Pace::FixedSteps;
                             return std::nullopt;
                         }});
        table.push_back({"captures", "DIR", "writes the bot's moments as DIR/<moment>.png", Section::Window,
                         [](const std::string& value, Targets& targets) -> std::optional<std::string> {
                             if (value.empty()) return Refused("captures", "a folder", value);
                             targets.desktop->captureDirectory = value;
                             return std::nullopt;
                         }});
        table.push_back({"mute", nullptr, "plays without sound", Section::Window,
                         [](const std::string&, Targets& targets) -> std::optional<std::string> {
                             targets.desktop->presentation.sound = false;
                             return std::nullopt;
                         }});
    }
#else
    static_cast<void>(window);
#endif
    return table;
}

const char* Caption(Section section) {
    switch (section) {
        case Section::Run: return "A run (chompstop --headless [OPTIONS], or in the window without --headless)";
        case Section::Autoplay: return "The bot (chompstop [--headless] --autoplay [OPTIONS])";
        case Section::Replay: return "Recorded rounds (chompstop [--headless] --replay FILE [OPTIONS])";
        case Section::Window: return "The window (without --headless)";
        case Section::Program: return "The program";
    }
    return "";
}

// The options as Boost describes them, in the table's sections and order.
po::options_description Described(const std::vector<OptionEntry>& table) {
    po::options_description all(100, 50);
    for (const Section section : {Section::Run, Section::Autoplay, Section::Replay, Section::Window, Section::Program}) {
        po::options_description group(Caption(section), 100, 50);
        bool any = false;
        for (const OptionEntry& entry : table) {
            if (entry.section != section) continue;
            any = true;
            if (entry.value)
                group.add_options()(entry.name, po::value<std::string>()->value_name(entry.value), entry.help);
            else
                group.add_options()(entry.name, entry.help);
        }
        if (any) all.add(group);
    }
    return all;
}

// Words that are not options are gathered under this name, to be refused by name.
constexpr const char* strayArgument = "stray-argument";

}  // namespace

CommandLineReading ReadCommandLine(int argc, const char* const* argv, GameOptions& options,
                                   engine::platform::DesktopOptions* desktop) {
    const std::vector<OptionEntry> table = Table(desktop != nullptr);
    const po::options_description described = Described(table);
    po::options_description everything;
    everything.add(described);
    everything.add_options()(strayArgument, po::value<std::string>());
    po::positional_options_description positional;
    positional.add(strayArgument, -1);

    po::parsed_options parsed(&everything);
    try {
        // Options by their whole name only, as --name VALUE or --name=VALUE: a prefix such as
        // --head is refused rather than guessed, and no short forms exist to collide with values.
        parsed = po::command_line_parser(argc, argv)
                     .options(everything)
                     .positional(positional)
                     .style(po::command_line_style::allow_long | po::command_line_style::long_allow_adjacent |
                            po::command_line_style::long_allow_next)
                     .run();
    } catch (const po::error& error) {
        return CommandLineError{std::string(error.what()) + " (chompstop --help lists the options)"};
    }

    const bool helpAsked = std::any_of(parsed.options.begin(), parsed.options.end(),
                                       [](const po::option& option) { return option.string_key == "help"; });
    if (helpAsked) {
        std::ostringstream text;
        text << "usage: chompstop [OPTIONS]\n" << described;
        return HelpRequested{text.str()};
    }
    // Applied in the order given, so that a later option of the same name wins, as it does in
    // most programs, and every --press is kept.
    Targets targets{options, desktop};
    for (const po::option& option : parsed.options) {
        const std::string value = option.value.empty() ? std::string() : option.value.front();
        if (option.string_key == strayArgument)
            return CommandLineError{"\"" + value + "\" is not an option (chompstop --help lists the options)"};
        // Boost takes the word after an option for its value even when that word is another
        // option, so that "--data-dir --headless" would make a folder of "--headless". A value
        // that begins with "--" is taken only when written --name=VALUE.
        if (option.original_tokens.size() > 1 && value.starts_with("--"))
            return CommandLineError{"--" + option.string_key + " needs a value before " + value + " (chompstop --help lists the options)"};
        const auto entry = std::find_if(table.begin(), table.end(),
                                        [&](const OptionEntry& candidate) { return option.string_key == candidate.name; });
        if (entry == table.end() || !entry->read) continue;
        if (std::optional<std::string> problem = entry->read(value, targets)) return CommandLineError{*problem};
    }
    return std::monostate{};
}

}  // namespace game
