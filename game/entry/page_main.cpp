// chompstop in the page (the WebAssembly build): the page's address is its command line.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/web/web_app.h"
#include "engine/platform/web/web_device.h"
#include "game/adverts/advert_settings.h"
#include "game/autoplay/autoplay_player.h"
#include "game/entry/game_setup.h"
#include "game/entry/presented_game.h"
#include "game/flow/game_identity.h"
#include "game/replay/round_watch.h"

namespace {

bool ParseNumber(const char* text, long long& value) {
    if (!text || !*text) return false;
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    return *end == '\0';
}

// The page: the data directory on the page's IndexedDB mount, the leaderboard at the origin that
// served the page, `?advert-fill=R` for the share of adverts served (for QA), and
// `?autoplay=SEED` (with `&rounds=N`, default endless, and `&steps=N` steps of 1/60 s per drawn
// frame to play faster, `&skins=A,B` to parade skins and `&captures=1` to hand the pictures of
// its moments to the page) for the attract mode.
int RunInPage() {
    game::GameOptions options;
    options.dataDirectory = "/data";
    options.leaderboardUrl = engine::platform::PageOrigin() + "/lb/";
    long long number = 0;
    if (ParseNumber(engine::platform::PageQueryValue("autoplay").c_str(), number) && number >= 0) {
        options.autoplay = true;
        options.seed = static_cast<unsigned long long>(number);
        options.rounds = 1'000'000;
        if (ParseNumber(engine::platform::PageQueryValue("rounds").c_str(), number) && number >= 1 && number <= 1'000'000)
            options.rounds = static_cast<int>(number);
        if (const std::string skins = engine::platform::PageQueryValue("skins"); !skins.empty()) {
            if (std::optional<std::vector<std::string>> parade = game::AutoplayPlayer::ParseSkins(skins))
                options.skins = std::move(*parade);
            else
                std::fprintf(stderr, "chompstop: ignoring the unknown skins \"%s\"\n", skins.c_str());
        }
    }
    if (const std::string fill = engine::platform::PageQueryValue("advert-fill"); !fill.empty()) {
        options.advertFill = game::AdvertSettings::ParseFillRate(fill);
        if (!options.advertFill) std::fprintf(stderr, "chompstop: ignoring the advert fill \"%s\" (0 to 1)\n", fill.c_str());
    }
    engine::platform::WebOptions web;
    if (options.autoplay && ParseNumber(engine::platform::PageQueryValue("steps").c_str(), number) && number >= 2 && number <= 60) {
        web.presentation.steps.pace = engine::platform::StepPolicy::Pace::FixedSteps;
        web.presentation.steps.stepsPerFrame = static_cast<int>(number);
    }
    // The page outlives main: the world is never destroyed.
    auto* world = new engine::World;
    // The page's console is slow: the start's lines reach it after the first frame (a warning at once).
    world->GetLog().HoldEcho();
    world->SetDevice(std::make_unique<engine::platform::WebDevice>());
    // Like the world, the captures outlive main.
    auto* captures = options.autoplay && engine::platform::PageQueryValue("captures") == "1" ? new engine::platform::FrameCaptures : nullptr;
    game::LaterSetUp later;
    if (const std::optional<int> failure = game::PrepareWorld(*world, options, captures, nullptr, &later)) {
        world->GetLog().ReleaseEcho();
        return *failure;
    }
    game::PresentTheGame(web.presentation, captures, "/assets");
    const engine::ProgramIdentity identity = game::GameIdentity();
    web.displayFontFamily = identity.displayFontFamily;
    web.textFontFamily = identity.textFontFamily;
    web.beforeFirstStep = std::move(later.steps);
    // ?replay=ID plays that board entry's round, then goes on to the menu; asked for once the menu
    // is loaded, as the other builds do.
    if (std::string replay = engine::platform::PageQueryValue("replay"); !replay.empty())
        web.beforeFirstStep.emplace_back([world, replay = std::move(replay)] {
            if (auto* watch = world->FindFirst<game::RoundWatch>()) watch->WatchBoardRound(replay);
        });
    // After the first frame: the start's log lines, then the layouts the menu does not draw, one a
    // frame, so that the first round does not read them in its own first frame.
    web.afterFirstFrame.emplace_back([world] {
        world->GetLog().ReleaseEcho();
        return false;
    });
    web.afterFirstFrame.emplace_back([layouts = later.layouts] { return layouts->ReadNext(); });
    const int started = engine::platform::RunWeb(*world, web);
    if (started != 0) world->GetLog().ReleaseEcho();
    return started;
}

}  // namespace

int main() { return RunInPage(); }
