#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "game/highscores/leaderboard_settings.h"
#include "game/menus/ui_load_scene.h"
#include "game/replay/daily_round.h"

namespace engine {
class HttpRequest;
class Label;
class SceneObject;
}  // namespace engine

namespace game {

// The menu's page of the day's round ("Today's sharks"). While it shows it holds a fresh ticket
// for the day's round from the board (GET <webURL><write code>/ticket/?daily=1, asked for anew
// every RoundTicket::RefreshSeconds), which names the day; it shows that day's date, this phone's
// best of the day and its run of days (DailyProgress), and the day's top five from the board
// (GET <webURL><read code>/daily/<day>/). Its Play control (UIPlayDaily) hands the ticket to the
// round recorder, which deals the next round from it on the day's screen. Without a ticket
// (offline, the board not answering, a board with no daily round) it says in words that today's
// round is unavailable and offers no Play; it keeps asking meanwhile.
class UIDailyPage : public engine::ComponentOf<UIDailyPage> {
public:
    static constexpr std::size_t TopCount = 5;
    // Without a ticket the board is asked again this often.
    static constexpr double RetrySeconds = 4;

    // The write code, carried by the ticket request, and the read code, by the board's. Never logged.
    std::string privateCode;
    std::string publicCode;
    // The service's base address, ending with "/lb/".
    std::string webURL;
    void ApplySettings(const LeaderboardSettings& settings);

    // What the page says, from the menu's layout; "{date}", "{score}" and "{days}" are filled in.
    struct Captions {
        std::string asking, unavailable, date, best, notPlayed, streakOne, streakMany, streakNone, boardEmpty, boardUnread;
        std::array<std::string, 12> months;
    };
    Captions captions;

    engine::Label* dateLabel = nullptr;
    engine::Label* bestLabel = nullptr;
    engine::Label* streakLabel = nullptr;
    engine::Label* ranks = nullptr;
    engine::Label* names = nullptr;
    engine::Label* scores = nullptr;
    engine::Label* message = nullptr;
    engine::SceneObject* play = nullptr;

    // The day of the ticket held ("YYYY-MM-DD"); empty without one.
    const std::string& Day() const { return day_; }
    bool Available() const { return ticket_.has_value(); }
    // Gives the recorder the day's ticket when a fresh one is held, and answers true; otherwise
    // asks the board for one anew, shows that, and answers false.
    bool HandOverTicket();

    // "3 January 2027" for "2027-01-03" through the captions' date and months; the text as it is
    // for anything else.
    static std::string DateCaption(std::string_view day, const Captions& captions);
    // `caption` with each `{name}` replaced by `value`.
    static std::string Fill(std::string caption, std::string_view name, std::string_view value);

    engine::Routine KeepTicket();
    engine::Routine ReadBoard(std::string day);

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    std::shared_ptr<engine::HttpRequest> Get(const std::string& address) const;
    void PollClient() const;
    void ShowAsking();
    void ShowUnavailable();
    void ShowDay();
    void ShowBoard(std::optional<std::string_view> answer);
    std::optional<DailyTicket> ticket_;
    std::string day_;
};

// The daily page's Play: a press takes the day's ticket and then fades into the round, as every
// scene-change button does; without a fresh ticket it does nothing but ask for one.
class UIPlayDaily : public engine::ComponentOf<UIPlayDaily, UILoadScene> {
public:
    UIDailyPage* page = nullptr;
    void OnButtonClicked() override;
};

}  // namespace game
