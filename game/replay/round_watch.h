#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/world_presenter.h"
#include "game/highscores/leaderboard_settings.h"
#include "game/replay/playback_world.h"
#include "game/replay/round_record.h"
#include "game/replay/round_report.h"
#include "game/scenes/scene_layout.h"

namespace game {

class SimpleAudioEvent;

// Watching a recorded round inside the running game: the player's own best round from the menu,
// a board entry's round from the scoreboard's world tab, or one named by the page's address.
//
// Watching is not playing. The round is played again in a world of its own (PlaybackWorld), built
// from its record on the screen it was recorded on, which the platform's presenter shows in place
// of the player's world until the round is over or left. The player's world runs no frame
// meanwhile, so nothing of theirs (their choices, level, unlocks, highscores, files, clock or
// random source) is read or changed by it, and the menu comes back as it was left. The watched
// world's recorder hands the round to no one, so it is neither the last nor the best round and
// never reaches the board.
//
// The viewer's presses never reach the round (they would change it): any press leaves the watch,
// as the banner over the round says, with the scene-change sound and the fade. Only the round's
// own pauses, which are part of its record, pause it; the pause key holds its frames instead.
//
// It lives on an object kept across scenes. A second one removes itself at creation.
class RoundWatch : public engine::ComponentOf<RoundWatch>, private engine::ShownWorld {
public:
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

    // Starts watching once the menu has faded out. False, with a notice, when the record cannot
    // be watched here (a round being played, a watch already running).
    bool Watch(RoundRecord record);
    // Reads the player's best round from the data directory and watches it.
    bool WatchBestRound();
    // Fetches a board entry's record (`<base><read code>/replay/<round id>`) and watches it; a
    // missing or damaged one gives a notice instead.
    void WatchBoardRound(const std::string& roundId);

    bool Watching() const { return playback_ != nullptr || starting_; }
    bool Fetching() const { return fetching_; }
    // The world the watched round plays in, while it is watched.
    engine::World* WatchedWorld() { return playback_ ? &playback_->World() : nullptr; }
    // The report of the last watched round, as it played (its score is the round's).
    const RoundReport& LastReport() const { return lastReport_; }
    // How the last watched round compared with its record (DidNotEnd when it was left).
    PlaybackWorld::Verdict LastVerdict() const { return lastVerdict_; }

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
    void OnDestroyed() override;

private:
    // The watched world, as the presenter shows it.
    engine::World& Shown() override { return playback_->World(); }
    std::optional<std::int64_t> NextFrame() override;
    void Pressed() override;
    void Closed() override;

    bool Begin(RoundRecord record);
    void SceneBuildStarting(int previous, int next);
    void ShowBanner();
    void Leave();
    void Tell(std::string notice);
    engine::Routine FetchRound(std::string roundId);

    // Between Watch and the watched world's showing (the menu fading out).
    bool starting_ = false;
    bool fetching_ = false;
    // The viewer left, or the round ran out of frames without ending: the watched world fades
    // out on the viewer's own time, and the watch is over once it has.
    bool leaving_ = false;
    bool over_ = false;
    int leavingFrames_ = 0;
    std::unique_ptr<PlaybackWorld> playback_;
    RoundReport lastReport_;
    PlaybackWorld::Verdict lastVerdict_ = PlaybackWorld::Verdict::DidNotEnd;
    std::string notice_;
    std::uint32_t noticeRevision_ = 0;
};

}  // namespace game
