// The stores themselves, against whichever storage the run selects, and the group-commit
// writer's handling of a store that fails.
#include <gtest/gtest.h>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <filesystem>
#include <future>

#include "board_store.h"
#include "group_commit_writer.h"
#include "settings.h"
#include "temporary_directory.h"
#include "test_database.h"

namespace chompstop::server {
namespace {

using testing::TemporaryDirectory;
using testing::TestDatabase;

std::unique_ptr<BoardStore> open_store(const TestDatabase& database) {
    const std::vector<std::string> arguments = database.server_arguments();
    Settings settings;
    settings.apply(arguments[0] == "--db" ? "db" : "data_dir", arguments[1]);
    return BoardStore::open(settings);
}

TEST(BoardStoreTest, ALargeBatchIsStoredWholeAndRankedByBestScore) {
    TemporaryDirectory directory;
    TestDatabase database(directory.path());
    const auto store = open_store(database);
    std::vector<Submission> batch;
    // Long enough to span several pipeline chunks in the PostgreSQL store.
    for (int index = 0; index < 300; ++index) {
        // Built in two steps: GCC 12 at -O3 takes "literal" + std::string for an overlapping copy.
        std::string name = "n";
        name += std::to_string(index % 150);
        batch.emplace_back(name, index);
    }
    batch.emplace_back("tie", 299);  // same score as n149's best, but later
    store->add_all(batch);
    const std::vector<BoardEntry> best = store->best(4);
    EXPECT_EQ(best, (std::vector<BoardEntry>{{"n149", 299}, {"tie", 299}, {"n148", 298}, {"n147", 297}}));
    EXPECT_EQ(store->best(1000).size(), 151u);
}

TEST(BoardStoreTest, AFailingBatchStoresNothingInPostgres) {
    TemporaryDirectory directory;
    TestDatabase database(directory.path());
    if (!database.is_postgres()) GTEST_SKIP() << "only PostgreSQL rejects text that is not UTF-8";
    const auto store = open_store(database);
    // Bypasses the name checks on purpose: the database itself refuses the bytes.
    EXPECT_THROW(store->add_all({Submission("fine", 1), Submission("\xFF", 2)}), BoardStore::Failure);
    EXPECT_TRUE(store->best(10).empty());
    store->add_all({Submission("after", 3)});
    EXPECT_EQ(store->best(10), (std::vector<BoardEntry>{{"after", 3}}));
}

// A round's id is stored once: a repeat, in the same batch or a later one, stores nothing and
// leaves the board alone, while scores without an id are all kept.
TEST(BoardStoreTest, ARoundIdIsStoredOnceWithinAndAcrossBatches) {
    TemporaryDirectory directory;
    TestDatabase database(directory.path());
    const auto store = open_store(database);
    store->add_all({Submission("Ann", 5, "round-one"), Submission("Bob", 9, "round-one"), Submission("Cy", 1)});
    store->add_all({Submission("Dee", 9, "round-one"), Submission("Cy", 2), Submission("Eve", 3, "round-two")});
    EXPECT_EQ(store->best(10), (std::vector<BoardEntry>{{"Ann", 5}, {"Eve", 3}, {"Cy", 2}}));
}

// Runs SQL on the test's board directly, as an older server would have left it.
void execute_directly(const TestDatabase& database, const std::string& sql) {
    if (database.is_postgres()) {
        PGconn* connection = PQconnectdb(database.server_arguments()[1].c_str());
        PGresult* result = PQexec(connection, sql.c_str());
        const auto status = PQresultStatus(result);
        PQclear(result);
        PQfinish(connection);
        ASSERT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) << sql;
        return;
    }
    const std::filesystem::path data_directory = database.server_arguments()[1];
    std::filesystem::create_directories(data_directory);
    sqlite3* connection = nullptr;
    ASSERT_EQ(sqlite3_open((data_directory / "leaderboard.sqlite3").c_str(), &connection), SQLITE_OK);
    const int result = sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(connection);
    ASSERT_EQ(result, SQLITE_OK) << sql;
}

// A board made before scores carried round ids keeps its scores and takes ids from then on.
TEST(BoardStoreTest, AnOlderBoardGainsRoundIdsAndKeepsItsScores) {
    TemporaryDirectory directory;
    TestDatabase database(directory.path());
    const std::string serial = database.is_postgres() ? "BIGSERIAL" : "INTEGER";
    execute_directly(database,
                     "CREATE TABLE submissions (id " + serial + " PRIMARY KEY, name TEXT NOT NULL, "
                     "score INTEGER NOT NULL);"
                     "CREATE TABLE best_scores (name TEXT PRIMARY KEY, score INTEGER NOT NULL, "
                     "submission_id BIGINT NOT NULL);"
                     "INSERT INTO submissions (id, name, score) VALUES (1, 'Old', 4);"
                     "INSERT INTO best_scores VALUES ('Old', 4, 1);");
    if (database.is_postgres()) {
        execute_directly(database, "SELECT setval('submissions_id_seq', 1)");
    }
    const auto store = open_store(database);
    EXPECT_EQ(store->best(10), (std::vector<BoardEntry>{{"Old", 4}}));
    store->add_all({Submission("Ann", 5, "round-one"), Submission("Bob", 9, "round-one")});
    EXPECT_EQ(store->best(10), (std::vector<BoardEntry>{{"Ann", 5}, {"Old", 4}}));
}

// A store whose writes fail until told otherwise; reads return what was stored.
class FlakyStore final : public BoardStore {
public:
    explicit FlakyStore(bool& failing) : failing_(failing) {}
    void add_all(const std::vector<Submission>& submissions) override {
        if (failing_) throw Failure("disk full");
        for (const Submission& submission : submissions) stored_.push_back({submission.name(), submission.score()});
    }
    std::vector<BoardEntry> best(std::size_t) override { return stored_; }
    ReplayUse replay_use(const std::string&, const std::string&) override { return ReplayUse::none; }
    std::optional<std::string> replay(const std::string&) override { return std::nullopt; }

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
        writer.submit(Submission(name, 1), [&](AddOutcome result) { outcome.set_value(result); });
        return outcome.get_future().get();
    };
    EXPECT_EQ(add("lost"), AddOutcome::failed);
    EXPECT_EQ(cache.current()->body, "");
    failing = false;
    EXPECT_EQ(add("kept"), AddOutcome::stored);
    EXPECT_EQ(cache.current()->body, "kept|1\n");
    writer.stop();
    EXPECT_EQ(add("late"), AddOutcome::shutting_down);
    std::fclose(sink);
}

}  // namespace
}  // namespace chompstop::server
