// Rounds sent as replays over real HTTP: verified by playing them, refused when they lie.
#include <gtest/gtest.h>

#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include "board_store.h"
#include "engine/core/clock.h"
#include "recorded_rounds.h"
#include "server_fixture.h"
#include "settings.h"

namespace chompstop::server::testing {
namespace {

class ReplayHttpTest : public ServerFixture {
protected:
    void Start(const std::string& boardMode, std::vector<std::string> more = {}) {
        std::vector<std::string> arguments = {"--board-mode", boardMode, "--assets", GameAssetsDirectory(),
                                              "--replay-workers", "2"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        Restart(arguments);
    }

    // POSTs a record; `query` without its "?".
    HttpAnswer SendReplay(const std::string& name, const std::string& query, const std::string& bytes) const {
        const std::string request = "POST /lb/" + writeCode_ + "/replay/" + name + "?" + query +
                                    " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/octet-stream\r\n"
                                    "Connection: close\r\nContent-Length: " +
                                    std::to_string(bytes.size()) + "\r\n\r\n" + bytes;
        return Parse(Client().Raw(request));
    }

    std::string Ticket() const {
        const HttpAnswer answer = Client().Get("/lb/" + writeCode_ + "/ticket/");
        EXPECT_EQ(answer.status, 200u);
        // The ticket's code is the part of the answer before the first bar.
        return answer.body.substr(0, answer.body.find('|'));
    }

    // A ticket the board issued for RecordedRounds()[round], which was dealt from seed 11 + round:
    // put in the board's store as if issued `ago` before the round's game time ran out.
    std::string TicketFor(std::size_t round, std::chrono::seconds ago = std::chrono::seconds(2)) const {
        const std::vector<std::string> arguments = database_->ServerArguments();
        Settings settings;
        settings.Apply(arguments[0] == "--db" ? "db" : "data_dir", arguments[1]);
        const std::unique_ptr<BoardStore> store = BoardStore::Open(settings);
        const game::RoundRecord record = *game::RoundRecord::Decode(RecordedRounds()[round]);
        const auto lasted = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::duration<double>(engine::Clock::TicksToSeconds(record.GameTicks())));
        const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count();
        BoardStore::StoredTicket ticket;
        ticket.code = RandomText(32, "0123456789abcdef");
        ticket.seed = 11 + round;
        ticket.issuedAtMilliseconds = now - (lasted + ago).count();
        ticket.expiresAtMilliseconds = now + 3600000;
        store->AddTicket(ticket, "198.51.100.7", 64, now);
        return ticket.code;
    }

    HttpAnswer Watched(const std::string& what) const { return Client().Get("/lb/" + readCode_ + "/" + what); }

    // In "HTTP/1.1 200 OK" the status takes the three characters from offset 9. An answer too
    // short for that, such as an empty one, leaves the status at 0. Only status and body are
    // filled in, so the header fields of the result stay empty.
    static HttpAnswer Parse(const std::string& response) {
        HttpAnswer answer;
        if (response.size() > 12) answer.status = static_cast<unsigned>(std::stoi(response.substr(9, 3)));
        const auto endOfHead = response.find("\r\n\r\n");
        if (endOfHead != std::string::npos) answer.body = response.substr(endOfHead + 4);
        return answer;
    }

    // The bytes must be a record that decodes, since the result is used without a check.
    static int ScoreOf(const std::string& bytes) { return game::RoundRecord::Decode(bytes)->score; }
};

TEST_F(ReplayHttpTest, AVerifiedRoundIsStoredWithItsRecordAndAPlainAddIsRefused) {
    Start("verified");
    const std::string& round = RecordedRounds()[0];
    const std::string score = std::to_string(ScoreOf(round));

    const HttpAnswer add = this->Add("Ann", "999999");
    EXPECT_EQ(add.status, 403u);
    EXPECT_EQ(add.body, "This board takes verified rounds only: send the round's replay\n");

    // Without a ticket it does not rank.
    const HttpAnswer ticketless = SendReplay("Ann", "round=first-round", round);
    EXPECT_EQ(ticketless.status, 409u);
    EXPECT_EQ(ticketless.body,
              "replay refused: this board ranks only rounds played on a ticket it issued, and this round has none\n");

    const std::string ticket = TicketFor(0);
    const HttpAnswer sent = SendReplay("Ann", "round=first-round&ticket=" + ticket, round);
    EXPECT_EQ(sent.status, 200u) << sent.body;
    EXPECT_EQ(sent.body, "OK\n");
    EXPECT_EQ(ReadBoard().body, "Ann|" + score + "\n");
    EXPECT_EQ(Watched("replays/").body, "Ann|" + score + "|first-round|" + std::to_string(game::RoundRecord::SimulationVersion) + "\n");
    const HttpAnswer stored = Watched("replay/first-round");
    EXPECT_EQ(stored.status, 200u);
    EXPECT_EQ(stored.contentType, "application/octet-stream");
    EXPECT_EQ(stored.body, round);
    EXPECT_EQ(Watched("replay/no-such-round").status, 404u);

    // Sent again after a lost answer: OK, and kept once (the repeat's other name does not appear).
    EXPECT_EQ(SendReplay("Bob", "round=first-round&ticket=" + ticket, round).status, 200u);
    // The same round under another id is a copy.
    const HttpAnswer copy = SendReplay("Bob", "round=copied-round&ticket=" + ticket, round);
    EXPECT_EQ(copy.status, 409u);
    EXPECT_EQ(copy.body, "replay refused: this round was sent before\n");
    EXPECT_EQ(ReadBoard().body, "Ann|" + score + "\n");
}

TEST_F(ReplayHttpTest, AnOpenBoardTakesBothAddsAndReplays) {
    Start("open");
    EXPECT_EQ(Add("Ann", "5").status, 200u);
    const std::string& round = RecordedRounds()[1];
    EXPECT_EQ(SendReplay("Bob", "round=second-round", round).status, 200u);
    const std::string score = std::to_string(ScoreOf(round));
    EXPECT_EQ(ReadBoard().body, "Bob|" + score + "\nAnn|5\n");
    EXPECT_EQ(Watched("replays/").body,
              "Bob|" + score + "|second-round|" + std::to_string(game::RoundRecord::SimulationVersion) + "\nAnn|5|\n");
}

// Every way a replay can lie or be out of bounds, each refused with its reason and nothing stored.
TEST_F(ReplayHttpTest, HostileReplaysAreRefusedAndNothingIsStored) {
    Start("verified");
    const std::string& round = RecordedRounds()[0];
    const std::string usedTicket = Ticket();
    // A ticket claimed by one round (which is refused, having taken no real time) is spent for others.
    EXPECT_EQ(SendReplay("Ann", "round=claiming-round&ticket=" + usedTicket, RecordedRounds()[2]).status, 400u);

    struct Case {
        const char* what;
        std::string query;
        std::string bytes;
        unsigned status;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"truncated", "round=cut-round", round.substr(0, round.size() / 2), 400, "replay refused: the record is"},
        {"no ticket", "round=ticketless-round", round, 409,
         "replay refused: this board ranks only rounds played on a ticket it issued"},
        {"edited score", "round=score-round&ticket=" + TicketFor(0),
         Edited(round, [](game::RoundRecord& record) { record.score += 1000; }), 400,
         "replay refused: it does not play to what it claims"},
        {"edited presses", "round=press-round&ticket=" + TicketFor(0),
         Edited(round, [](game::RoundRecord& record) { record.presses.erase(record.presses.begin() + 10, record.presses.end()); }),
         // Without its taps a shark bites early, and the rest of the record is after the end.
         400, "replay refused: the record goes on after the round's end"},
        {"superhuman taps", "round=tap-round",
         Edited(round,
                [](game::RoundRecord& record) {
                    // Forty taps in two thirds of a second: a press in every frame.
                    std::vector<game::RoundRecord::Press> taps;
                    for (std::uint32_t frame = 600; frame < 640; ++frame) taps.push_back({frame, 400, 400});
                    record.presses.insert(record.presses.begin(), taps.begin(), taps.end());
                    std::stable_sort(record.presses.begin(), record.presses.end(),
                              [](const auto& left, const auto& right) { return left.frame < right.frame; });
                }),
         400, "replay refused: presses faster than a person taps"},
        {"frames of a thousandth of a second", "round=frame-round",
         Edited(round,
                [](game::RoundRecord& record) {
                    for (auto& run : record.frames) run.ticks = engine::Clock::TicksPerSecond / 1000;
                }),
         400, "replay refused: a frame of"},
        {"faster than real time", "round=fast-round&ticket=" + Ticket(), round, 400,
         "replay refused: the round lasted"},
        // Played at half speed: twice its game time after its ticket.
        {"slowed round", "round=slow-round&ticket=" + TicketFor(0, std::chrono::seconds(120)), round, 400,
         "replay refused: the round lasted"},
        // Padded with idle frames after its end (hashes made anew, as any client can).
        {"frames after the end", "round=padded-round&ticket=" + TicketFor(1),
         Edited(RecordedRounds()[1], [](game::RoundRecord& record) { record.frames.push_back({record.frames.back().ticks, 60}); }),
         400, "replay refused: the record goes on after the round's end"},
        {"reused ticket", "round=reused-round&ticket=" + usedTicket, round, 409,
         "replay refused: the round's ticket was used by another round"},
        {"unknown ticket", "round=unknown-round&ticket=0123456789abcdef0123456789abcdef", round, 409,
         "replay refused: the round's ticket is unknown or expired"},
        {"malformed ticket", "round=bad-ticket-round&ticket=XYZ", round, 400, "Bad Request: the ticket"},
        {"no round id", "ticket=", round, 400, "Bad Request: a replay needs its round id"},
        {"another version", "round=version-round",
         Edited(round, [](game::RoundRecord& record) { record.simulationVersion += 1; }), 422,
         "replay refused: recorded by game version " + std::to_string(game::RoundRecord::SimulationVersion + 1) +
             "; this server plays version " + std::to_string(game::RoundRecord::SimulationVersion)},
        {"a version of 2^32", "round=huge-version-round", Reframed(round, 3, "\x80\x80\x80\x80\x10"), 422,
         "replay refused: recorded by another version of the game; this server plays version " +
             std::to_string(game::RoundRecord::SimulationVersion)},
        {"another format", "round=format-round", Reframed(round, 9, {}), 422,
         "replay refused: recorded by another version of the game"},
    };
    for (const Case& sent : cases) {
        const HttpAnswer answer = SendReplay("Eve", sent.query, sent.bytes);
        EXPECT_EQ(answer.status, sent.status) << sent.what << ": " << answer.body;
        EXPECT_EQ(answer.body.rfind(sent.reason, 0), 0u) << sent.what << ": " << answer.body;
    }

    // 100 MB announced: refused as soon as the head is in, before any of the body is sent.
    const std::string huge = "POST /lb/" + writeCode_ + "/replay/Eve?round=huge-round HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                             "Content-Length: 104857600\r\n\r\n";
    EXPECT_EQ(Client().Raw(huge).rfind("HTTP/1.1 413", 0), 0u);
    // Under a wrong code there is nothing to send a record to, whatever its size: 404, never
    // 413, which the game would take for a record too large to keep.
    std::string wrongCode = writeCode_;
    wrongCode[0] = wrongCode[0] == 'a' ? 'b' : 'a';
    for (const std::size_t length : {std::size_t{900}, std::size_t{104857600}}) {
        const std::string misdirected = "POST /lb/" + wrongCode + "/replay/Eve?round=wrong-round HTTP/1.1\r\n"
                                        "Host: 127.0.0.1\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n" +
                                        std::string(std::min<std::size_t>(length, 900), 'x');
        EXPECT_EQ(Client().Raw(misdirected).rfind("HTTP/1.1 404", 0), 0u) << length;
    }

    EXPECT_EQ(ReadBoard().body, "");
    EXPECT_EQ(Watched("replays/").body, "");
    for (const char* id : {"score-round", "press-round", "slow-round", "reused-round", "padded-round"}) {
        EXPECT_EQ(Watched(std::string("replay/") + id).status, 404u) << id;
    }
}

TEST_F(ReplayHttpTest, ARoundThatCannotEnterAFullBoardIsAnsweredButNotStored) {
    Start("open");
    const std::string& round = RecordedRounds()[0];
    // A hundred scores from 1000000 up fill the board with lines that the recorded round is
    // expected to stay below.
    for (int index = 0; index < 100; ++index) {
        ASSERT_EQ(Add("Player" + std::to_string(index), std::to_string(1000000 + index)).status, 200u);
    }
    const std::string board = ReadBoard().body;
    // The round is genuine, so it gets 200 like a plain add that is too low. The board stays as it
    // was, and no record is kept under its id.
    EXPECT_EQ(SendReplay("Low", "round=low-round", round).status, 200u);
    EXPECT_EQ(ReadBoard().body, board);
    EXPECT_EQ(Watched("replay/low-round").status, 404u);
}

TEST_F(ReplayHttpTest, AReplayThatTakesTooLongToPlayIsRefused) {
    Start("verified", {"--replay-time-limit-ms", "1"});
    const HttpAnswer answer = SendReplay("Ann", "round=long-round&ticket=" + TicketFor(0), RecordedRounds()[0]);
    EXPECT_EQ(answer.status, 400u);
    EXPECT_EQ(answer.body, "replay refused: it takes longer to play than the server allows\n");
    EXPECT_EQ(ReadBoard().body, "");
}

// Behind a proxy the round may reach another process than the one that issued its ticket.
TEST_F(ReplayHttpTest, ATicketIssuedByOneProcessIsTakenByAnother) {
    Start("verified");
    const std::unique_ptr<ServerProcess> second =
        StartServer({"--board-mode", "verified", "--assets", GameAssetsDirectory(), "--replay-workers", "1"});
    const std::string ticket = Ticket();
    const std::string request = "POST /lb/" + writeCode_ + "/replay/Ann?round=elsewhere-round&ticket=" + ticket +
                                " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Length: " +
                                std::to_string(RecordedRounds()[0].size()) + "\r\n\r\n" + RecordedRounds()[0];
    // Found and used there: what refuses it is that it came too soon after its ticket.
    const HttpAnswer there = Parse(HttpTestClient(second->Port()).Raw(request));
    EXPECT_EQ(there.body.rfind("replay refused: the round lasted", 0), 0u) << there.body;
    const HttpAnswer back = SendReplay("Ann", "round=another-round&ticket=" + ticket, RecordedRounds()[0]);
    EXPECT_EQ(back.body, "replay refused: the round's ticket was used by another round\n");

    // A round dealt from a ticket and sent to the process that did not issue it ranks.
    const std::string planted = TicketFor(2);
    const std::string dealt = "POST /lb/" + writeCode_ + "/replay/Cy?round=dealt-round&ticket=" + planted +
                              " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Length: " +
                              std::to_string(RecordedRounds()[2].size()) + "\r\n\r\n" + RecordedRounds()[2];
    EXPECT_EQ(Parse(HttpTestClient(second->Port()).Raw(dealt)).body, "OK\n");
}

}  // namespace
}  // namespace chompstop::server::testing
