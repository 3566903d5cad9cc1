#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "game/flow/command_line.h"
#ifdef CHOMPSTOP_TESTS_DESKTOP_OPTIONS
#include "engine/platform/desktop/desktop_app.h"
#endif

namespace {

struct Reading {
    game::GameOptions options;
    game::CommandLineReading result;
};

Reading Read(std::vector<const char*> arguments, engine::platform::DesktopOptions* desktop = nullptr) {
    arguments.insert(arguments.begin(), "chompstop");
    Reading reading;
    reading.result = game::ReadCommandLine(static_cast<int>(arguments.size()), arguments.data(), reading.options, desktop);
    return reading;
}

std::string ErrorOf(const Reading& reading) {
    const auto* error = std::get_if<game::CommandLineError>(&reading.result);
    return error ? error->message : std::string();
}

struct Accepted {
    const char* name;
    std::vector<const char*> arguments;
    std::function<bool(const game::GameOptions&)> holds;
};

// Each value lands in its field, and the option after a value is read as an option: the fault
// that lost --advert-fill's value took the value for the next option, or the next option for it.
TEST(CommandLineTest, ValuesLandInTheirFields) {
    const std::vector<Accepted> cases = {
        {"advert fill of nothing", {"--advert-fill", "0", "--headless"},
         [](const auto& o) { return o.advertFill == 0.0 && o.headless; }},
        {"advert fill of a fraction", {"--advert-fill", "0.3", "--autoplay"},
         [](const auto& o) { return o.advertFill == 0.3 && o.autoplay; }},
        {"advert fill after an equals sign", {"--advert-fill=1"}, [](const auto& o) { return o.advertFill == 1.0; }},
        {"no advert fill keeps the settings'", {"--headless"}, [](const auto& o) { return !o.advertFill && o.frames == -1; }},
        {"zero frames", {"--frames", "0", "--verbose"}, [](const auto& o) { return o.frames == 0 && o.verbose; }},
        {"the largest seed the log can print", {"--seed", "18446744073709551615"},
         [](const auto& o) { return o.seed == 18446744073709551615ull; }},
        {"seed zero is a seed", {"--seed", "0"}, [](const auto& o) { return o.seed == 0ull; }},
        {"a later option wins", {"--seed", "1", "--seed", "2"}, [](const auto& o) { return o.seed == 2ull; }},
        {"rounds at the top of the range", {"--rounds", "1000000"}, [](const auto& o) { return o.rounds == 1'000'000; }},
        {"skins in order", {"--skins", "GoldShark,AntiShark"},
         [](const auto& o) { return o.skins == std::vector<std::string>{"GoldShark", "AntiShark"}; }},
        {"a replay with its hashes and assets", {"--headless", "--replay", "r.replay", "--hashes", "--assets", "a"},
         [](const auto& o) { return o.headless && o.replayPath == "r.replay" && o.hashes && o.assetDirectory == "a"; }},
        {"folders and the board", {"--data-dir", "d", "--keep-rounds", "k", "--leaderboard", "http://h:1/lb/"},
         [](const auto& o) { return o.dataDirectory == "d" && o.keepRoundsDirectory == "k" && o.leaderboardUrl == "http://h:1/lb/"; }},
        {"licences", {"--licences"}, [](const auto& o) { return o.licences; }},
        {"a value that begins with dashes, written with an equals sign", {"--data-dir=--odd"},
         [](const auto& o) { return o.dataDirectory == "--odd"; }},
    };
    for (const Accepted& accepted : cases) {
        const Reading reading = Read(accepted.arguments);
        EXPECT_TRUE(std::holds_alternative<std::monostate>(reading.result)) << accepted.name << ": " << ErrorOf(reading);
        EXPECT_TRUE(accepted.holds(reading.options)) << accepted.name;
    }
}

struct Refused {
    std::vector<const char*> arguments;
    // Words the one-line reason must carry: the option, and the value when there is one.
    std::vector<const char*> mentions;
};

TEST(CommandLineTest, ABadValueOrAnUnknownOptionIsToldInOneLine) {
    const std::vector<Refused> cases = {
        {{"--advert-fill", "1.5"}, {"--advert-fill", "1.5"}},
        {{"--advert-fill", "-0.1"}, {"--advert-fill", "-0.1"}},
        {{"--advert-fill"}, {"--advert-fill"}},
        {{"--advert-fill", "--headless"}, {"--advert-fill"}},
        {{"--data-dir", "--headless"}, {"--data-dir", "--headless"}},
        {{"--replay", "--bogus"}, {"--replay"}},
        {{"--frames", "ten"}, {"--frames", "ten"}},
        {{"--frames", "-1"}, {"--frames", "-1"}},
        {{"--seed", "-1"}, {"--seed", "-1"}},
        {{"--seed", "18446744073709551616"}, {"--seed", "18446744073709551616"}},
        {{"--seed", "12x"}, {"--seed", "12x"}},
        {{"--rounds", "0"}, {"--rounds", "0"}},
        {{"--rounds", "1000001"}, {"--rounds", "1000001"}},
        {{"--skins", "GoldShark,Nope"}, {"--skins", "Nope", "OGShark"}},
        {{"--skins", ""}, {"--skins"}},
        {{"--leaderboard", "http://h:1/"}, {"--leaderboard", "/lb/"}},
        {{"--data-dir", ""}, {"--data-dir"}},
        {{"--bogus"}, {"--bogus"}},
        // A prefix is not guessed to be the option it begins.
        {{"--head"}, {"--head"}},
        {{"--headless=yes"}, {"--headless"}},
        {{"stray"}, {"stray"}},
        {{"-h"}, {"-h"}},
    };
    for (const Refused& refused : cases) {
        const Reading reading = Read(refused.arguments);
        const std::string error = ErrorOf(reading);
        ASSERT_FALSE(error.empty()) << refused.arguments.front() << " was taken";
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        for (const char* word : refused.mentions) EXPECT_NE(error.find(word), std::string::npos) << error << " does not say " << word;
    }
}

TEST(CommandLineTest, HelpListsTheOptionsItParses) {
    const Reading reading = Read({"--seed", "1", "--help"});
    const auto* help = std::get_if<game::HelpRequested>(&reading.result);
    ASSERT_NE(help, nullptr);
    for (const char* option : {"--headless", "--advert-fill R", "--replay FILE", "--licences", "--skins A,B,..."})
        EXPECT_NE(help->text.find(option), std::string::npos) << option;
}

#ifdef CHOMPSTOP_TESTS_DESKTOP_OPTIONS
TEST(CommandLineTest, TheWindowsOptionsGoToTheWindow) {
    engine::platform::DesktopOptions desktop;
    const Reading reading = Read({"--press", "30:540,1030", "--press=330:540.5,360", "--window", "720x1280", "--steps", "8", "--mute",
                                  "--screenshot", "s.png", "--captures", "c", "--assets", "a", "--frames", "90"},
                                 &desktop);
    ASSERT_TRUE(std::holds_alternative<std::monostate>(reading.result)) << ErrorOf(reading);
    ASSERT_EQ(desktop.presses.size(), 2u);
    EXPECT_EQ(desktop.presses[1].frame, 330);
    EXPECT_FLOAT_EQ(desktop.presses[1].x, 540.5f);
    EXPECT_EQ(desktop.windowWidth, 720);
    EXPECT_EQ(desktop.windowHeight, 1280);
    EXPECT_EQ(desktop.presentation.steps.stepsPerFrame, 8);
    EXPECT_FALSE(desktop.presentation.sound);
    EXPECT_EQ(desktop.screenshotPath, "s.png");
    EXPECT_EQ(desktop.captureDirectory, "c");
    EXPECT_EQ(desktop.presentation.assetDirectory, "a");
    EXPECT_EQ(reading.options.assetDirectory, "a");
    EXPECT_EQ(reading.options.frames, 90);

    for (const std::vector<const char*>& refused : std::vector<std::vector<const char*>>{
             {"--press", "30:540"}, {"--press", "30:540,1030junk"}, {"--window", "0x960"}, {"--window", "540"},
             {"--steps", "61"}, {"--steps", "0"}}) {
        engine::platform::DesktopOptions untouched;
        EXPECT_NE(ErrorOf(Read(refused, &untouched)).find(refused.front()), std::string::npos) << refused.front() << " " << refused.back();
    }
}
#endif

// A build without a window does not take the window's options.
TEST(CommandLineTest, WithoutAWindowTheWindowsOptionsAreUnknown) {
    EXPECT_NE(ErrorOf(Read({"--mute"})).find("--mute"), std::string::npos);
}

}  // namespace
