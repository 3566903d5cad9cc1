// The day's round over real HTTP: its tickets, its board and its records, on the storage under
// test.
#include <gtest/gtest.h>

#include <regex>

#include "board_store.h"
#include "daily_deal.h"
#include "engine/core/clock.h"
#include "recorded_rounds.h"
#include "server_fixture.h"
#include "settings.h"

namespace chompstop::server::testing {
namespace {

class DailyHttpTest : public ServerFixture {
protected:
    void Start(std::vector<std::string> more = {}) {
        std::vector<std::string> arguments = {"--board-mode", "verified", "--assets", GameAssetsDirectory(),
                                              "--replay-workers", "2"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        Restart(arguments);
    }

    struct DailyTicket {
        std::string code;
        std::string seed;
        std::string date;
    };
    // Two daily tickets fetched a moment apart name the same day unless midnight fell between
    // them; then the next pair is taken.
    std::pair<DailyTicket, DailyTicket> TwoDailyTicketsOfOneDay() const {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const DailyTicket first = DailyTicketNow(), second = DailyTicketNow();
            if (first.date == second.date) return {first, second};
        }
        ADD_FAILURE() << "no two daily tickets named the same day";
        return {};
    }

    DailyTicket DailyTicketNow() const {
        const HttpAnswer answer = Client().Get("/lb/" + writeCode_ + "/ticket/?daily=1");
        EXPECT_EQ(answer.status, 200u) << answer.body;
        static const std::regex format("([0-9a-f]{32})\\|([0-9]{1,20})\\|([0-9]{4}-[0-9]{2}-[0-9]{2})\n");
        std::smatch parts;
        if (!std::regex_match(answer.body, parts, format)) {
            ADD_FAILURE() << "a daily ticket answered \"" << answer.body << "\"";
            return {};
        }
        return {parts[1], parts[2], parts[3]};
    }

    std::unique_ptr<BoardStore> OpenStore() const {
        const std::vector<std::string> arguments = database_->ServerArguments();
        Settings settings;
        settings.Apply(arguments[0] == "--db" ? "db" : "data_dir", arguments[1]);
        return BoardStore::Open(settings);
    }

    // A ticket in the board's store as if issued just long enough before `bytes` ended: of the
    // day `day` when one is given, else for the main board, with the seed the round was dealt from.
    std::string PlantedTicket(const std::string& bytes, std::optional<DailyDeal::Day> day) const {
        const game::RoundRecord record = *game::RoundRecord::Decode(bytes);
        const auto lasted = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::duration<double>(engine::Clock::TicksToSeconds(record.GameTicks())));
        const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count();
        BoardStore::StoredTicket ticket;
        ticket.code = RandomText(32, "0123456789abcdef");
        ticket.seed = seed_;
        ticket.issuedAtMilliseconds = now - (lasted + std::chrono::seconds(2)).count();
        ticket.expiresAtMilliseconds = now + 3600000;
        if (day) ticket.day = static_cast<std::int32_t>(day->time_since_epoch().count());
        OpenStore()->AddTicket(ticket, "198.51.100.7", 64, now);
        return ticket.code;
    }

    HttpAnswer SendReplay(const std::string& name, const std::string& query, const std::string& bytes) const {
        const std::string request = "POST /lb/" + writeCode_ + "/replay/" + name + "?" + query +
                                    " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/octet-stream\r\n"
                                    "Connection: close\r\nContent-Length: " +
                                    std::to_string(bytes.size()) + "\r\n\r\n" + bytes;
        const std::string response = Client().Raw(request);
        HttpAnswer answer;
        if (response.size() > 12) answer.status = static_cast<unsigned>(std::stoi(response.substr(9, 3)));
        const auto endOfHead = response.find("\r\n\r\n");
        if (endOfHead != std::string::npos) answer.body = response.substr(endOfHead + 4);
        return answer;
    }

    HttpAnswer Read(const std::string& what) const { return Client().Get("/lb/" + readCode_ + "/" + what); }

    std::uint64_t seed_ = 0;
};

TEST_F(DailyHttpTest, EveryoneGetsTheDaysSeedWhichOnlyTheBoardsSecretDecides) {
    Start();
    const auto [first, second] = TwoDailyTicketsOfOneDay();
    EXPECT_EQ(first.seed, second.seed);
    EXPECT_NE(first.code, second.code);
    // Today's date by the service's clock, which is this machine's (or yesterday's, had midnight
    // fallen since).
    const DailyDeal::Day today = DailyDeal::DayOf(std::chrono::system_clock::now());
    EXPECT_TRUE(first.date == DailyDeal::DateOf(today) || first.date == DailyDeal::DateOf(today - std::chrono::days(1)))
        << first.date;
    // The other tickets answer as they always did, each from its own entropy.
    const HttpAnswer plain = Client().Get("/lb/" + writeCode_ + "/ticket/");
    EXPECT_TRUE(std::regex_match(plain.body, std::regex("[0-9a-f]{32}\\|[0-9]{1,20}\n"))) << plain.body;
    EXPECT_EQ(plain.body.find("|" + first.seed + "\n"), std::string::npos);

    // The secret the board made at its first start is kept in its store: a restart deals alike.
    Restart({"--board-mode", "verified", "--assets", GameAssetsDirectory(), "--replay-workers", "2"});
    const auto [afterRestart, alsoAfterRestart] = TwoDailyTicketsOfOneDay();
    if (afterRestart.date == first.date) {
        EXPECT_EQ(afterRestart.seed, first.seed);
    }
    // The operator's own secret deals another round, and is never written to the log.
    const std::string secret = RandomText(48, "abcdefghijklmnopqrstuvwxyz0123456789");
    environment_["CHOMPSTOP_DAILY_SECRET"] = secret;
    Start();
    const auto [given, alsoGiven] = TwoDailyTicketsOfOneDay();
    EXPECT_EQ(given.seed, std::to_string(DailyDeal(secret).Seed(*DailyDeal::ParseDate(given.date))));
    if (given.date == first.date) {
        EXPECT_NE(given.seed, first.seed);
    }
    EXPECT_EQ(server_->Log().find(secret), std::string::npos);

    for (const char* query : {"?daily=1&spare=1", "?daily=yes", "?daily=1&daily=1"}) {
        EXPECT_EQ(Client().Get("/lb/" + writeCode_ + "/ticket/" + query).status, 400u) << query;
    }
}

TEST_F(DailyHttpTest, ADailyRoundRanksOnItsDaysBoardOnlyAndIsWatchableOnceTheDayHasClosed) {
    const std::string secret = RandomText(48, "abcdefghijklmnopqrstuvwxyz0123456789");
    environment_["CHOMPSTOP_DAILY_SECRET"] = secret;
    // Without a grace, yesterday's board is closed whatever the time of day.
    Start({"--daily-grace-seconds", "0"});
    const DailyDeal::Day today = DailyDeal::DayOf(std::chrono::system_clock::now());
    const std::string date = DailyDeal::DateOf(today);
    seed_ = DailyDeal(secret).Seed(today);
    const std::string round = RoundDealtFrom(seed_);
    ASSERT_FALSE(round.empty());
    const int score = game::RoundRecord::Decode(round)->score;

    // The day's round on a ticket for the main board, and a round of the main board on a daily
    // ticket.
    const HttpAnswer onMainTicket = SendReplay("Ann", "round=daily-on-main&ticket=" + PlantedTicket(round, {}), round);
    EXPECT_EQ(onMainTicket.status, 409u);
    EXPECT_EQ(onMainTicket.body, "replay refused: this is the daily round of " + date +
                                     ", which ranks only on that day's board: send it with the daily ticket it was "
                                     "dealt on\n");
    const std::string daily = PlantedTicket(round, today);
    const HttpAnswer mainRound = SendReplay("Ann", "round=main-on-daily&ticket=" + PlantedTicket(RecordedRounds()[0], today),
                                            RecordedRounds()[0]);
    EXPECT_EQ(mainRound.status, 400u);
    EXPECT_NE(mainRound.body.find("not dealt from its daily ticket's seed (the daily round of " + date + ")"),
              std::string::npos)
        << mainRound.body;

    EXPECT_EQ(Read("daily/" + date + "/").body, "");  // read, and kept for a moment
    const HttpAnswer stored = SendReplay("Ann", "round=daily-round&ticket=" + daily, round);
    EXPECT_EQ(stored.status, 200u) << stored.body;
    EXPECT_EQ(Read("daily/" + date + "/").body, "Ann|" + std::to_string(score) + "\n");
    EXPECT_EQ(Read("daily/" + date).body, "Ann|" + std::to_string(score) + "\n");
    EXPECT_EQ(Read("pipe/").body, "");
    // Anyone could send a copy of the day's best on a daily ticket of their own while the day
    // is open, so its record is held back until then.
    EXPECT_EQ(Read("daily/" + date + "/replays/").body, "Ann|" + std::to_string(score) + "|\n");
    EXPECT_EQ(Read("replay/daily-round").status, 404u);

    // Yesterday's board is closed: its lines name their rounds, which can be watched.
    const auto yesterday = static_cast<std::int32_t>((today - std::chrono::days(1)).time_since_epoch().count());
    OpenStore()->AddAll({Submission("Bob", 7, "yesterday-round", round, "yesterday-fingerprint", yesterday)});
    const std::string yesterdayDate = DailyDeal::DateOf(today - std::chrono::days(1));
    EXPECT_EQ(Read("daily/" + yesterdayDate + "/replays/").body,
              "Bob|7|yesterday-round|" + std::to_string(game::RoundRecord::SimulationVersion) + "\n");
    const HttpAnswer watched = Read("replay/yesterday-round");
    EXPECT_EQ(watched.status, 200u);
    EXPECT_EQ(watched.body, round);

    // The day's board takes the main board's checks: its code, its method, a real date.
    EXPECT_EQ(Read("daily/2027-02-30/").status, 400u);
    EXPECT_EQ(Read("daily/today/").status, 400u);
    EXPECT_EQ(Read("daily/1999-01-01/").body, "");
    EXPECT_EQ(Client().Get("/lb/" + std::string(24, '0') + "/daily/" + date + "/").status, 404u);
    EXPECT_EQ(Client().Get("/lb/" + writeCode_ + "/daily/" + date + "/").status, 404u);
    EXPECT_EQ(Client().Request("POST", "/lb/" + readCode_ + "/daily/" + date + "/").status, 405u);
    EXPECT_EQ(Client().Request("HEAD", "/lb/" + readCode_ + "/daily/" + date + "/").status, 200u);
}

}  // namespace
}  // namespace chompstop::server::testing
