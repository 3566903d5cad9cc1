#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/adverts/local_advert_service.h"
#include "engine/core/component.h"
#include "engine/core/random.h"
#include "game/flow/game_manager.h"
#include "game/highscores/leaderboard_settings.h"
#include "game/replay/round_playback.h"
#include "game/replay/round_record.h"
#include "game/replay/round_report.h"
#include "game/scenes/scene_layout.h"

namespace engine {
class Preferences;
}

namespace game {

class SimpleAudioEvent;

// Watching a recorded round inside the running game: the player's own best round from the menu,
// a board entry's round from the scoreboard's world tab, or one named by the page's address.
//
// Watching is not playing. The round is played back in the game's own world from its record,
// frame by frame (World::SetFrameSource) on the screen it was recorded on (World::HoldScreen), and
// while it runs the world is given a store of preferences of its own and a scratch data
// directory, so the player's choices, level, experience, unlocks and highscores are never read or
// written by it; the recorder keeps nothing of it and hands it to no one, so it is neither the last
// nor the best round and never reaches the board. The round's end screen is not shown: the world
// goes back to the menu (World::SetSceneLoadFilter), on the page the watch was started from.
// Afterwards the random source, the long-lived objects' state and the clock's course are put back
// as they were.
//
// The viewer's presses never reach the round (they would change it): any press leaves the watch,
// as the notice on the screen says. A pause from outside (a hidden page, the pause key) is undone,
// since the round's own pauses are part of its record.
//
// It lives on an object kept across scenes, created after the RoundRecorder (it follows the
// recorder's end of a round). A second one removes itself at creation.
class RoundWatch : public engine::ComponentOf<RoundWatch> {
public:
    // Where the menu opens once a watched round is over.
    enum class Return { Home, WorldBoard };

    RoundWatch() = default;
    // A copy (of a template) watches nothing yet: only the settings are copied.
    RoundWatch(const RoundWatch& other);

    // The board to fetch records from (its address and read code).
    std::optional<LeaderboardSettings> leaderboard;
    // The round's layout, whose "Watch Banner" prototype tells the viewer that a press leaves.
    std::shared_ptr<const SceneLayouts> layouts;
    // Played as the viewer leaves, as every scene-change button plays it.
    std::shared_ptr<const SimpleAudioEvent> leaveSound;
    // Told when a watch starts (with the record) and when it is over.
    std::function<void(const RoundRecord&)> onWatchStarted;
    std::function<void()> onWatchEnded;

    // Starts watching at the end of this frame. False, with a notice, when the record cannot be
    // watched here (no recorder, a watch already running, no room for the scratch files).
    bool Watch(RoundRecord record, Return back);
    // Reads the player's best round from the data directory and watches it.
    bool WatchBestRound(Return back = Return::Home);
    // Fetches a board entry's record (`<base><read code>/replay/<round id>`) and watches it; a
    // missing or damaged one gives a notice instead.
    void WatchBoardRound(const std::string& roundId, Return back);

    bool Watching() const { return watching_ || starting_; }
    bool Fetching() const { return fetching_; }
    // The report of the last watched round, as it played (its score is the round's).
    const RoundReport& LastReport() const { return lastReport_; }

    // Where the menu should open, once, after a watch.
    std::optional<Return> TakeReturn() { return std::exchange(returnTo_, std::nullopt); }
    // A message for the player (why a round could not be watched); the revision changes with it.
    const std::string& Notice() const { return notice_; }
    std::uint32_t NoticeRevision() const { return noticeRevision_; }

    // Whether the data directory holds a best round this build can play.
    static bool HasBestRound(engine::World& world);
    // 8 to 64 of A-Z a-z 0-9 - _, as the board's round ids are.
    static bool IsRoundId(std::string_view text);
    // What the player is told when `bytes` cannot be played: plainly that the round came from
    // another version of the game when it did, else `otherwise`.
    static std::string CannotPlayNotice(std::string_view bytes, std::string_view otherwise);

protected:
    void OnCreate() override;
    bool RunsWhilePaused() const override { return true; }
    void OnFrame() override;

private:
    struct Saved {
        std::unique_ptr<engine::Preferences> preferences;
        std::string dataDirectory;
        engine::Random::State random{};
        std::int64_t clockTicks = 0;
        std::uint64_t frameIndex = 0;
        std::optional<GameManager::Carried> game;
        bool gunActive = false;
        std::optional<engine::LocalAdvertService::Carried> advert;
        bool keepFiles = true;
        std::function<void(const RoundReport&, const RoundRecord&)> onRoundFinished;
    };

    bool Begin(RoundRecord record);
    std::optional<std::int64_t> NextFrame();
    void Leave();
    void SceneBuildStarting(int previous, int next);
    void ActiveSceneChanged(int previous, int next);
    void ShowBanner();
    void Finish();
    void Tell(std::string notice);
    engine::Routine FetchRound(std::string roundId, Return back);

    bool watching_ = false;
    // Between Watch and the round's load (the screen fading out).
    bool starting_ = false;
    bool roundBegun_ = false;
    bool leaving_ = false;
    bool fetching_ = false;
    bool pausedAfterFrame_ = false;
    Return back_ = Return::Home;
    std::optional<RoundPlayback> playback_;
    Saved saved_;
    std::string scratchDirectory_;
    std::int64_t ticksWatched_ = 0;
    std::uint64_t framesWatched_ = 0;
    RoundReport lastReport_;
    std::optional<Return> returnTo_;
    std::string notice_;
    std::uint32_t noticeRevision_ = 0;
};

}  // namespace game
