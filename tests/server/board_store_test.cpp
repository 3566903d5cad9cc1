// The stores themselves, against whichever storage the run selects, and the group-commit
// writer's handling of a store that fails.
#include <gtest/gtest.h>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <filesystem>
#include <future>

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
        return BoardStore::StoredTicket{code, 18446744073709551557ull, issuedAt, issuedAt + 1000, spare};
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
    EXPECT_EQ(store->Replay("round-older"), older);
    const std::string version = std::to_string(game::RoundRecord::SimulationVersion);
    const RenderedBoard board(best);
    EXPECT_EQ(board.replaysBody, "Ann|50|round-older|1\nBob|40|round-current|" + version + "\nCy|30|\nDee|20|round-offline|" +
                                     version + "|offline\n");
    EXPECT_EQ(board.body, "Ann|50\nBob|40\nCy|30\nDee|20\n") << "the board itself is read by every older game";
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
    std::optional<std::string> Replay(const std::string&) override { return std::nullopt; }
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
