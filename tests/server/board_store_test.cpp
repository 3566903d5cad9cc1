// The stores themselves, against whichever storage the run selects, and the group-commit
// writer's handling of a store that fails.
#include <gtest/gtest.h>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <filesystem>
#include <future>
#include <limits>

#include "board_store.h"
#include "rendered_board.h"
#include "game/replay/round_record.h"
#include "group_commit_writer.h"
#include "settings.h"
#include "temporary_directory.h"
#include "test_database.h"

namespace chompstop::server {
namespace {

using testing::TemporaryDirectory;
using testing::TestDatabase;

std::unique_ptr<BoardStore> OpenStore(const TestDatabase& database) {
    const std::vector<std::string> arguments = database.ServerArguments();
    Settings settings;
    settings.Apply(arguments[0] == "--db" ? "db" : "data_dir", arguments[1]);
    return BoardStore::Open(settings);
}

TEST(BoardStoreTest, ALargeBatchIsStoredWholeAndRankedByBestScore) {
    TemporaryDirectory directory;
    TestDatabase database(directory.Path());
    const auto store = OpenStore(database);
    std::vector<Submission> batch;
    // Long enough to span several pipeline chunks in the PostgreSQL store.
    for (int index = 0; index < 300; ++index) {
        // Built in two steps: GCC 12 at -O3 takes "literal" + std::string for an overlapping copy.
        std::string name = "n";
        name += std::to_string(index % 150);
        batch.emplace_back(name, index);
    }
    batch.emplace_back("tie", 299);  // same score as n149's best, but later
    store->AddAll(batch);
    const std::vector<BoardEntry> best = store->Best(4);
    EXPECT_EQ(best, (std::vector<BoardEntry>{{"n149", 299}, {"tie", 299}, {"n148", 298}, {"n147", 297}}));
    EXPECT_EQ(store->Best(1000).size(), 151u);
}

TEST(BoardStoreTest, ATicketIsUsedOnceByAnyProcessUntilItExpiresAndTheOldestOfAnAddressGoFirst) {
    TemporaryDirectory directory;
    TestDatabase database(directory.Path());
    // Two connections, as two service processes sharing the board have.
    const auto issuing = OpenStore(database);
    const auto claiming = OpenStore(database);
    const auto ticket = [](const std::string& code, std::int64_t issuedAt, bool spare = false) {
        return BoardStore::StoredTicket{code, 18446744073709551557ull, issuedAt, issuedAt + 1000, spare, std::nullopt};
    };
    issuing->AddTicket(ticket("a", 100, true), "192.0.2.1", 2, 100);
    const BoardStore::TicketClaimResult granted = claiming->ClaimTicket("a", "round-a", 150);
    EXPECT_EQ(granted.claim, BoardStore::TicketClaim::Granted);
    EXPECT_EQ(granted.ticket.seed, 18446744073709551557ull);  // the whole 64 bits
    EXPECT_EQ(granted.ticket.issuedAtMilliseconds, 100);
    EXPECT_TRUE(granted.ticket.spare);
    // The same round again (its answer was lost), then another round, on either connection.
    EXPECT_EQ(issuing->ClaimTicket("a", "round-a", 160).claim, BoardStore::TicketClaim::Granted);
    EXPECT_EQ(issuing->ClaimTicket("a", "round-b", 170).claim, BoardStore::TicketClaim::UsedByAnotherRound);
    EXPECT_EQ(claiming->ClaimTicket("a", "round-a", 1100).claim, BoardStore::TicketClaim::Unknown);  // expired
    EXPECT_EQ(claiming->ClaimTicket("never-issued", "round-c", 150).claim, BoardStore::TicketClaim::Unknown);

    // Two unused per address: a third drops that address's oldest, and leaves other addresses' alone.
    issuing->AddTicket(ticket("b", 200), "192.0.2.2", 2, 200);
    issuing->AddTicket(ticket("c", 210), "192.0.2.2", 2, 210);
    issuing->AddTicket(ticket("d", 220), "192.0.2.3", 2, 220);
    issuing->AddTicket(ticket("e", 230), "192.0.2.2", 2, 230);
    // Spare tickets are counted apart: fresh tickets asked for do not push them out.
    issuing->AddTicket(ticket("s", 205, true), "192.0.2.2", 2, 205);
    issuing->AddTicket(ticket("f", 235), "192.0.2.2", 2, 235);
    EXPECT_EQ(claiming->ClaimTicket("b", "round-d", 240).claim, BoardStore::TicketClaim::Unknown);
    EXPECT_EQ(claiming->ClaimTicket("c", "round-d", 240).claim, BoardStore::TicketClaim::Unknown);
    for (const char* kept : {"s", "d", "e", "f"}) {
        EXPECT_EQ(claiming->ClaimTicket(kept, std::string("round-") + kept, 240).claim, BoardStore::TicketClaim::Granted)
            << kept;
    }
}

TEST(BoardStoreTest, AFailingBatchStoresNothingInPostgres) {
    TemporaryDirectory directory;
    TestDatabase database(directory.Path());
    if (!database.IsPostgres()) GTEST_SKIP() << "only PostgreSQL rejects text that is not UTF-8";
    const auto store = OpenStore(database);
    // Bypasses the name checks on purpose: the database itself refuses the bytes.
    EXPECT_THROW(store->AddAll({Submission("fine", 1), Submission("\xFF", 2)}), BoardStore::Failure);
    EXPECT_TRUE(store->Best(10).empty());
    store->AddAll({Submission("after", 3)});
    EXPECT_EQ(store->Best(10), (std::vector<BoardEntry>{{"after", 3}}));
}

// A round's id is stored once: a repeat, in the same batch or a later one, stores nothing and
// leaves the board alone, while scores without an id are all kept.
TEST(BoardStoreTest, ARoundIdIsStoredOnceWithinAndAcrossBatches) {
    TemporaryDirectory directory;
    TestDatabase database(directory.Path());
    const auto store = OpenStore(database);
    store->AddAll({Submission("Ann", 5, "round-one"), Submission("Bob", 9, "round-one"), Submission("Cy", 1)});
    store->AddAll({Submission("Dee", 9, "round-one"), Submission("Cy", 2), Submission("Eve", 3, "round-two")});
    EXPECT_EQ(store->Best(10), (std::vector<BoardEntry>{{"Ann", 5}, {"Eve", 3}, {"Cy", 2}}));
}

// Rounds stored by an earlier version of the service keep their scores, their records and the
// simulation version those were played by, whichever version plays new rounds; a round played
// offline keeps its mark, and the board's list of replays shows it after the version.
TEST(BoardStoreTest, AStoredReplayKeepsTheVersionItWasPlayedByAndWhetherItWasPlayedOffline) {
    TemporaryDirectory directory;
    TestDatabase database(directory.Path());
    const auto store = OpenStore(database);
    const auto recordOf = [](std::uint32_t version) {
        game::RoundRecord record;
        record.simulationVersion = version;
        return game::RoundRecord::Encode(record);
    };
    const std::string older = recordOf(1), current = recordOf(game::RoundRecord::SimulationVersion);
    Submission offline("Dee", 20, "round-offline", current, "fingerprint-offline");
    offline.MarkPlayedOffline();
    store->AddAll({Submission("Ann", 50, "round-older", older, "fingerprint-older"),
                   Submission("Bob", 40, "round-current", current, "fingerprint-current"), Submission("Cy", 30), offline});
    std::vector<BoardEntry> expected = {
        {"Ann", 50, "round-older"}, {"Bob", 40, "round-current"}, {"Cy", 30}, {"Dee", 20, "round-offline"}};
    expected[0].replayVersion = 1;
    expected[1].replayVersion = game::RoundRecord::SimulationVersion;
    expected[3].replayVersion = game::RoundRecord::SimulationVersion;
    expected[3].playedOffline = true;
    const std::vector<BoardEntry> best = store->Best(10);
    EXPECT_EQ(best, expected);
    EXPECT_EQ(store->Replay("round-older", std::numeric_limits<std::int32_t>::max()), older);
    const std::string version = std::to_string(game::RoundRecord::SimulationVersion);
    const RenderedBoard board(best);
    EXPECT_EQ(board.replaysBody, "Ann|50|round-older|1\nBob|40|round-current|" + version + "\nCy|30|\nDee|20|round-offline|" +
                                     version + "|offline\n");
    EXPECT_EQ(board.body, "Ann|50\nBob|40\nCy|30\nDee|20\n") << "the board itself is read by every older game";
}

// A daily round counts on its own day's board only, each name once with its best; its record
// is handed out once its day has closed.
TEST(BoardStoreTest, DailyRoundsRankOnTheirDaysBoardOnly) {
    TemporaryDirectory directory;
    TestDatabase database(directory.Path());
    const auto store = OpenStore(database);
    const std::string record = game::RoundRecord::Encode(game::RoundRecord{});
    store->AddAll({Submission("Ann", 50, "round-ann-1", record, "fingerprint-1", 20821),
                   Submission("Ann", 70, "round-ann-2", record, "fingerprint-2", 20821),
                   Submission("Bob", 60, "round-bob", record, "fingerprint-3", 20821),
                   Submission("Ann", 10, "round-ann-next", record, "fingerprint-4", 20822),
                   Submission("Cy", 5, "round-main", record, "fingerprint-5")});
    // Sent again (its answer was lost): stored once.
    store->AddAll({Submission("Bob", 60, "round-bob", record, "fingerprint-3", 20821)});
    std::vector<BoardEntry> expected = {{"Ann", 70, "round-ann-2"}, {"Bob", 60, "round-bob"}};
    for (BoardEntry& entry : expected) entry.replayVersion = game::RoundRecord::SimulationVersion;
    EXPECT_EQ(store->DailyBest(20821, 100), expected);
    EXPECT_EQ(store->DailyBest(20822, 100).size(), 1u);
    EXPECT_TRUE(store->DailyBest(20820, 100).empty());
    ASSERT_EQ(store->Best(100).size(), 1u);
    EXPECT_EQ(store->Best(100)[0].name, "Cy");
    EXPECT_FALSE(store->Replay("round-ann-2", 20821));  // its day is still open
    EXPECT_EQ(store->Replay("round-ann-2", 20822), record);
    EXPECT_EQ(store->Replay("round-main", 20821), record);
    EXPECT_EQ(store->ReplayUseOf("round-ann-2", ""), BoardStore::ReplayUse::RoundStored);
}

// The first process to keep a secret gives it to every other process sharing the store.
TEST(BoardStoreTest, TheFirstSecretKeptIsTheOneEveryProcessReadsBack) {
    TemporaryDirectory directory;
    TestDatabase database(directory.Path());
    const auto first = OpenStore(database);
    const auto second = OpenStore(database);
    EXPECT_EQ(first->KeepSecret("daily", "first-secret"), "first-secret");
    EXPECT_EQ(second->KeepSecret("daily", "second-secret"), "first-secret");
    EXPECT_EQ(OpenStore(database)->KeepSecret("daily", "third-secret"), "first-secret");
    EXPECT_EQ(second->KeepSecret("other", "second-secret"), "second-secret");
}

TEST(BoardStoreTest, ADailyTicketKeepsItsDay) {
    TemporaryDirectory directory;
    TestDatabase database(directory.Path());
    const auto store = OpenStore(database);
    BoardStore::StoredTicket daily{"daily-ticket", 17047610360799567159ull, 100, 1000, false, 20821};
    store->AddTicket(daily, "192.0.2.1", 64, 100);
    const BoardStore::TicketClaimResult claimed = store->ClaimTicket("daily-ticket", "round-daily", 200);
    EXPECT_EQ(claimed.claim, BoardStore::TicketClaim::Granted);
    EXPECT_EQ(claimed.ticket.day, 20821);
    EXPECT_EQ(claimed.ticket.seed, 17047610360799567159ull);
}

// Runs SQL on the test's board directly, as an older server would have left it.
void ExecuteDirectly(const TestDatabase& database, const std::string& sql) {
    if (database.IsPostgres()) {
        PGconn* connection = PQconnectdb(database.ServerArguments()[1].c_str());
        PGresult* result = PQexec(connection, sql.c_str());
        const auto status = PQresultStatus(result);
        PQclear(result);
        PQfinish(connection);
        ASSERT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) << sql;
        return;
    }
    const std::filesystem::path dataDirectory = database.ServerArguments()[1];
    std::filesystem::create_directories(dataDirectory);
    sqlite3* connection = nullptr;
    ASSERT_EQ(sqlite3_open((dataDirectory / "leaderboard.sqlite3").c_str(), &connection), SQLITE_OK);
    const int result = sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(connection);
    ASSERT_EQ(result, SQLITE_OK) << sql;
}

// A board made before scores carried round ids keeps its scores and takes ids from then on.
TEST(BoardStoreTest, AnOlderBoardGainsRoundIdsAndKeepsItsScores) {
    TemporaryDirectory directory;
    TestDatabase database(directory.Path());
    const std::string serial = database.IsPostgres() ? "BIGSERIAL" : "INTEGER";
    ExecuteDirectly(database,
                     "CREATE TABLE submissions (id " + serial + " PRIMARY KEY, name TEXT NOT NULL, "
                     "score INTEGER NOT NULL);"
                     "CREATE TABLE best_scores (name TEXT PRIMARY KEY, score INTEGER NOT NULL, "
                     "submission_id BIGINT NOT NULL);"
                     "INSERT INTO submissions (id, name, score) VALUES (1, 'Old', 4);"
                     "INSERT INTO best_scores VALUES ('Old', 4, 1);");
    if (database.IsPostgres()) {
        ExecuteDirectly(database, "SELECT setval('submissions_id_seq', 1)");
    }
    const auto store = OpenStore(database);
    EXPECT_EQ(store->Best(10), (std::vector<BoardEntry>{{"Old", 4}}));
    store->AddAll({Submission("Ann", 5, "round-one"), Submission("Bob", 9, "round-one")});
    EXPECT_EQ(store->Best(10), (std::vector<BoardEntry>{{"Ann", 5}, {"Old", 4}}));
}

// A board made before daily rounds keeps its scores and its unused tickets and takes daily
// rounds from then on.
TEST(BoardStoreTest, ABoardMadeBeforeDailyRoundsGainsThemAndKeepsItsScoresAndTickets) {
    TemporaryDirectory directory;
    TestDatabase database(directory.Path());
    const bool postgres = database.IsPostgres();
    ExecuteDirectly(database,
                    std::string("CREATE TABLE submissions (id ") + (postgres ? "BIGSERIAL" : "INTEGER") +
                        " PRIMARY KEY, name TEXT NOT NULL, score INTEGER NOT NULL, round_id TEXT, replay " +
                        (postgres ? "BYTEA" : "BLOB") + ", replay_fingerprint TEXT);"
                        "CREATE TABLE best_scores (name TEXT PRIMARY KEY, score INTEGER NOT NULL, "
                        "submission_id BIGINT NOT NULL);"
                        "CREATE TABLE tickets (code TEXT PRIMARY KEY, seed TEXT NOT NULL, issued_at BIGINT NOT NULL, "
                        "expires_at BIGINT NOT NULL, address TEXT NOT NULL, spare " +
                        (postgres ? "BOOLEAN NOT NULL DEFAULT false" : "INTEGER NOT NULL DEFAULT 0") +
                        ", used_by TEXT);"
                        "INSERT INTO submissions (id, name, score, round_id) VALUES (1, 'Old', 4, 'round-old');"
                        "INSERT INTO best_scores VALUES ('Old', 4, 1);"
                        "INSERT INTO tickets (code, seed, issued_at, expires_at, address) "
                        "VALUES ('old-ticket', '7', 100, 1000, '192.0.2.1');");
    if (postgres) ExecuteDirectly(database, "SELECT setval('submissions_id_seq', 1)");
    const auto store = OpenStore(database);
    EXPECT_EQ(store->Best(10), (std::vector<BoardEntry>{{"Old", 4}}));
    const BoardStore::TicketClaimResult old = store->ClaimTicket("old-ticket", "round-on-old-ticket", 200);
    EXPECT_EQ(old.claim, BoardStore::TicketClaim::Granted);
    EXPECT_FALSE(old.ticket.day);
    store->AddAll({Submission("Ann", 9, "round-daily", "record", "fingerprint-daily", 20821)});
    EXPECT_EQ(store->DailyBest(20821, 10), (std::vector<BoardEntry>{{"Ann", 9, "round-daily"}}));
    EXPECT_EQ(store->Best(10), (std::vector<BoardEntry>{{"Old", 4}}));
}

// A store whose writes fail until told otherwise; reads return what was stored.
class FlakyStore final : public BoardStore {
public:
    explicit FlakyStore(bool& failing) : failing_(failing) {}
    void AddAll(const std::vector<Submission>& submissions) override {
        if (failing_) throw Failure("disk full");
        for (const Submission& submission : submissions) stored_.push_back({submission.Name(), submission.Score()});
    }
    std::vector<BoardEntry> Best(std::size_t) override { return stored_; }
    ReplayUse ReplayUseOf(const std::string&, const std::string&) override { return ReplayUse::None; }
    std::optional<std::string> Replay(const std::string&, std::int32_t) override { return std::nullopt; }
    std::vector<BoardEntry> DailyBest(std::int32_t, std::size_t) override { return {}; }
    std::string KeepSecret(const std::string&, const std::string& candidate) override { return candidate; }
    void AddTicket(const StoredTicket&, const std::string&, std::size_t, std::int64_t) override {}
    TicketClaimResult ClaimTicket(const std::string&, const std::string&, std::int64_t) override { return {}; }

private:
    bool& failing_;
    std::vector<BoardEntry> stored_;
};

TEST(GroupCommitWriterTest, AFailedCommitIsReportedAndLeavesTheBoardAsItWas) {
    bool failing = true;
    BoardCache cache;
    std::FILE* sink = std::tmpfile();
    Log log(sink);
    GroupCommitWriter writer(std::make_unique<FlakyStore>(failing), cache, log,
                             {512, 10, std::chrono::milliseconds(3600000)});
    auto add = [&](const std::string& name) {
        std::promise<AddOutcome> outcome;
        writer.Submit(Submission(name, 1), [&](AddOutcome result) { outcome.set_value(result); });
        return outcome.get_future().get();
    };
    EXPECT_EQ(add("lost"), AddOutcome::Failed);
    EXPECT_EQ(cache.Current()->body, "");
    failing = false;
    EXPECT_EQ(add("kept"), AddOutcome::Stored);
    EXPECT_EQ(cache.Current()->body, "kept|1\n");
    writer.Stop();
    EXPECT_EQ(add("late"), AddOutcome::ShuttingDown);
    std::fclose(sink);
}

}  // namespace
}  // namespace chompstop::server
