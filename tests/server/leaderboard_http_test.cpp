// The two leaderboard requests over real HTTP, against whichever storage the run selects.
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>

#include "server_fixture.h"
#include "submission.h"

namespace chompstop::server::testing {
namespace {

using Lines = std::vector<std::pair<std::string, std::string>>;

class LeaderboardHttpTest : public ServerFixture {
protected:
    void SetUp() override { restart(); }
};

TEST_F(LeaderboardHttpTest, BoardKeepsEachNamesBestScoreBestFirstWithTiesToTheEarlier) {
    EXPECT_EQ(read_board().body, "");
    const std::vector<std::pair<std::string, std::string>> adds = {
        {"Ann", "50"},  {"Bob", "70"},   {"Cy", "-20"}, {"Ann", "40"},
        {"Dee", "70"},  {"Bob", "65"},   {"Ann", "90"}, {escape_segment("N/A"), "-2147483648"},
        {"Eve", "2147483647"},
    };
    for (const auto& [name, score] : adds) {
        const HttpAnswer answer = add(name, score);
        EXPECT_EQ(answer.status, 200u) << name << " " << score << ": " << answer.body;
        EXPECT_EQ(answer.body, "OK\n");
    }
    const HttpAnswer board = read_board();
    EXPECT_EQ(board.content_type, "text/plain; charset=utf-8");
    EXPECT_EQ(board.body,
              "Eve|2147483647\nAnn|90\nBob|70\nDee|70\nCy|-20\nN/A|-2147483648\n");
    // The read without the trailing slash is the same request.
    EXPECT_EQ(client().get("/lb/" + read_code_ + "/pipe").body, board.body);
    const HttpAnswer head = client().request("HEAD", "/lb/" + read_code_ + "/pipe/");
    EXPECT_EQ(head.status, 200u);
    EXPECT_EQ(head.content_length, std::to_string(board.body.size()));
    EXPECT_EQ(head.body, "");
}

TEST_F(LeaderboardHttpTest, RefusedSubmissionsAre400AndStoreNothing) {
    const std::string long_name(Submission::maximum_name_characters, 'x');
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"a%7Cb", "1"},           // "|" would split the board line
        {"a%0Ab", "1"},           // line break
        {"a%0Db", "1"},           // carriage return
        {"%00", "1"},             // NUL
        {"a%E2%80%A8b", "1"},     // Unicode line separator
        {"%FF", "1"},             // not UTF-8
        {"%C0%AF", "1"},          // overlong encoding of "/"
        {"a%G1", "1"},            // broken escape
        {std::string(4096, 'a'), "1"},
        {long_name + "y", "1"},   // one character over the limit
        {"Ann", "2147483648"},
        {"Ann", "-2147483649"},
        {"Ann", "+5"},
        {"Ann", "5e3"},
        {"Ann", "0x10"},
        {"Ann", "12%20"},
    };
    for (const auto& [name, score] : refused) {
        const HttpAnswer answer = add(name, score);
        EXPECT_EQ(answer.status, 400u) << name.substr(0, 40) << " " << score;
    }
    // An empty name segment is refused too.
    EXPECT_EQ(client().get("/lb/" + write_code_ + "/add//5").status, 400u);
    EXPECT_EQ(read_board().body, "");
    // The longest allowed name, in multi-byte characters, is fine.
    std::string longest;
    for (std::size_t index = 0; index < Submission::maximum_name_characters; ++index) longest += "\xC3\xAB";
    EXPECT_EQ(add(escape_segment(longest), "3").status, 200u);
    EXPECT_EQ(read_board().body, longest + "|3\n");
}

// A score sent again under its round's id (the game's answer was lost) is answered as stored and
// kept once, also after a restart; the id is checked strictly, and other parameters are left
// alone as they always were.
TEST_F(LeaderboardHttpTest, ARepeatedRoundIsAnsweredAsStoredAndKeptOnce) {
    const std::string add_path = "/lb/" + write_code_ + "/add/";
    const std::string round = "0123456789abcdef0123456789abcdef";
    EXPECT_EQ(client().get(add_path + "Ann/5?round=" + round).body, "OK\n");
    const HttpAnswer repeat = client().get(add_path + "Bob/9?round=" + round);
    EXPECT_EQ(repeat.status, 200u);
    EXPECT_EQ(repeat.body, "OK\n");
    EXPECT_EQ(server_->stop(), 0);
    restart();
    EXPECT_EQ(client().get(add_path + "Cy/9?v=2&round=" + round).status, 200u);
    EXPECT_EQ(client().get(add_path + "Dee/3?v=2").status, 200u);
    EXPECT_EQ(board_lines(), (Lines{{"Ann", "5"}, {"Dee", "3"}}));

    for (const std::string& query : {std::string("round=short12"), "round=" + std::string(65, 'a'), std::string("round="),
                                     std::string("round"), std::string("round=abcdefgh%2F"),
                                     std::string("round=abcd.efgh"), std::string("round=abcdefgh&round=abcdefgh")}) {
        EXPECT_EQ(client().get(add_path + "Eve/1?" + query).status, 400u) << query;
    }
    EXPECT_EQ(client().get(add_path + "Eve/1?round=" + std::string(64, 'Z')).status, 200u);
    EXPECT_EQ(client().get(add_path + "Fay/1?round=a-b_c-d_").status, 200u);
    EXPECT_EQ(board_lines(), (Lines{{"Ann", "5"}, {"Dee", "3"}, {"Eve", "1"}, {"Fay", "1"}}));
}

TEST_F(LeaderboardHttpTest, SqlLookingNameIsStoredLiterally) {
    const std::string name = "x'); DROP TABLE best_scores;--";
    EXPECT_EQ(add(escape_segment(name), "10").status, 200u);
    EXPECT_EQ(add(escape_segment("' OR '1'='1"), "5").status, 200u);
    EXPECT_EQ(add("Zed", "1").status, 200u);
    EXPECT_EQ(board_lines(), (Lines{{name, "10"}, {"' OR '1'='1", "5"}, {"Zed", "1"}}));
}

TEST_F(LeaderboardHttpTest, WrongCodesAre404AndChangeNothing) {
    std::string near_miss = write_code_;
    near_miss.back() = near_miss.back() == 'a' ? 'b' : 'a';
    const std::vector<std::string> targets = {
        "/lb/" + near_miss + "/add/Mallory/99",
        "/lb/" + write_code_.substr(0, 43) + "/add/Mallory/99",
        "/lb/" + write_code_ + "x/add/Mallory/99",
        "/lb/" + read_code_ + "/add/Mallory/99",
        "/lb/" + write_code_ + "/pipe/",
        "/lb/" + read_code_.substr(1) + "0/pipe/",
        "/lb//add/Mallory/99",
        "/lb/" + write_code_ + "/add/Mallory/99/extra",
        "/lb/" + write_code_ + "/remove/Mallory",
    };
    for (const std::string& target : targets) {
        EXPECT_EQ(client().get(target).status, 404u) << target;
    }
    EXPECT_EQ(client().request("HEAD", "/lb/" + write_code_ + "/add/Mallory/99").status, 405u);
    EXPECT_EQ(client().request("POST", "/lb/" + write_code_ + "/add/Mallory/99").status, 405u);
    EXPECT_EQ(read_board().body, "");
}

TEST_F(LeaderboardHttpTest, ScoresSurviveARestart) {
    ASSERT_EQ(add("Ann", "12").status, 200u);
    ASSERT_EQ(add("Bob", "-3").status, 200u);
    EXPECT_EQ(server_->stop(), 0);
    restart();
    EXPECT_EQ(board_lines(), (Lines{{"Ann", "12"}, {"Bob", "-3"}}));
    ASSERT_EQ(add("Cy", "20").status, 200u);
    EXPECT_EQ(board_lines(), (Lines{{"Cy", "20"}, {"Ann", "12"}, {"Bob", "-3"}}));
}

TEST_F(LeaderboardHttpTest, WriteCodeNeverAppearsInTheLog) {
    std::string near_miss = write_code_;
    near_miss.back() = near_miss.back() == 'a' ? 'b' : 'a';
    add("Ann", "1");
    add("a%7Cb", "1");
    client().get("/lb/" + near_miss + "/add/Ann/2");
    client().get("/lb/" + read_code_ + "/pipe/?key=" + write_code_);
    client().get("/" + write_code_);
    read_board();
    EXPECT_EQ(server_->stop(), 0);
    const std::string log = server_->log();
    EXPECT_NE(log.find("GET /lb/<code>/add/Ann/1 200"), std::string::npos) << log;
    EXPECT_EQ(log.find(write_code_), std::string::npos) << log;
    EXPECT_EQ(log.find(near_miss.substr(0, 40)), std::string::npos) << log;
}

TEST_F(LeaderboardHttpTest, ConcurrentAddsAllArriveAndTheBoardStopsAtOneHundred) {
    constexpr int threads = 8;
    constexpr int adds_per_thread = 20;
    std::vector<std::thread> senders;
    std::atomic<int> stored{0};
    for (int thread = 0; thread < threads; ++thread) {
        senders.emplace_back([&, thread] {
            for (int index = 0; index < adds_per_thread; ++index) {
                const int number = thread * adds_per_thread + index;
                if (add("p" + std::to_string(number), std::to_string(number)).status == 200u) ++stored;
            }
        });
    }
    for (std::thread& sender : senders) sender.join();
    EXPECT_EQ(stored.load(), threads * adds_per_thread);
    const Lines lines = board_lines();
    ASSERT_EQ(lines.size(), 100u);
    for (std::size_t rank = 0; rank < lines.size(); ++rank) {
        const int number = threads * adds_per_thread - 1 - static_cast<int>(rank);
        EXPECT_EQ(lines[rank], (std::pair{"p" + std::to_string(number), std::to_string(number)}));
    }
}

TEST_F(LeaderboardHttpTest, AFullBoardTakesOnlyScoresAboveItsLastLine) {
    for (int score = 100; score < 200; ++score) ASSERT_EQ(add("p" + std::to_string(score), std::to_string(score)).status, 200u);
    const Lines full = board_lines();
    ASSERT_EQ(full.size(), 100u);
    EXPECT_EQ(full.back(), (std::pair<std::string, std::string>{"p100", "100"}));

    EXPECT_EQ(add("low", "100").status, 200u);  // ties with the last line, which came first
    EXPECT_EQ(add("p150", "120").status, 200u);  // below that player's best
    EXPECT_EQ(board_lines(), full);

    EXPECT_EQ(add("p100", "500").status, 200u);  // the last line's player climbs to the top
    EXPECT_EQ(add("new", "150").status, 200u);   // enters right after the earlier 150
    const Lines changed = board_lines();
    ASSERT_EQ(changed.size(), 100u);
    EXPECT_EQ(changed.front(), (std::pair<std::string, std::string>{"p100", "500"}));
    EXPECT_EQ(changed[50], (std::pair<std::string, std::string>{"p150", "150"}));
    EXPECT_EQ(changed[51], (std::pair<std::string, std::string>{"new", "150"}));
    EXPECT_EQ(changed.back(), (std::pair<std::string, std::string>{"p102", "102"}));
}

TEST_F(LeaderboardHttpTest, ShutdownAnswersAddsInFlightAndStoresNoUnansweredOne) {
    constexpr int threads = 4;
    constexpr int adds_per_thread = 24;  // all of them fit on the board
    std::mutex mutex;
    std::set<std::string> answered;
    std::atomic<int> answered_count{0};
    std::vector<std::thread> senders;
    for (int thread = 0; thread < threads; ++thread) {
        senders.emplace_back([&, thread] {
            for (int index = 0; index < adds_per_thread; ++index) {
                const std::string name = "t" + std::to_string(thread) + "_" + std::to_string(index);
                try {
                    if (add(name, std::to_string(index)).status != 200u) return;
                } catch (const std::exception&) {
                    return;  // the server has stopped accepting
                }
                const std::lock_guard lock(mutex);
                answered.insert(name);
                ++answered_count;
            }
        });
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (answered_count.load() < 20 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    EXPECT_EQ(server_->stop(), 0);
    for (std::thread& sender : senders) sender.join();
    restart();
    std::set<std::string> on_board;
    for (const auto& [name, score] : board_lines()) on_board.insert(name);
    EXPECT_EQ(on_board, answered);
}

TEST_F(LeaderboardHttpTest, AddsAfterADatabaseRestartAreStored) {
    const char* restart_database = std::getenv("CHOMPSTOP_TEST_POSTGRES_RESTART");
    if (!database_->is_postgres() || !restart_database) GTEST_SKIP() << "only with PostgreSQL";
    ASSERT_EQ(add("Ann", "5").status, 200u);
    // The server's connection dies with the restart; the next batch finds it dead and must be
    // tried again on a fresh one rather than answered 503.
    ASSERT_EQ(std::system(restart_database), 0);
    EXPECT_EQ(add("Bob", "7").status, 200u);
    EXPECT_EQ(add("Cy", "6").status, 200u);
    EXPECT_EQ(board_lines(), (Lines{{"Bob", "7"}, {"Cy", "6"}, {"Ann", "5"}}));
}

TEST_F(LeaderboardHttpTest, TwoProcessesShareOneBoard) {
    // With PostgreSQL a commit's notice reaches the other process, so it must not need the
    // periodic re-read; SQLite has only that.
    const std::string refresh = database_->is_postgres() ? "3600000" : "20";
    restart({"--board-refresh-ms", refresh});
    const std::unique_ptr<ServerProcess> second = start_server({"--board-refresh-ms", refresh});
    ASSERT_EQ(add("Ann", "5").status, 200u);
    const HttpTestClient second_client(second->port());
    const std::string target = "/lb/" + read_code_ + "/pipe/";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string body;
    while ((body = second_client.get(target).body) != "Ann|5\n" && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(body, "Ann|5\n");
    ASSERT_EQ(second_client.get("/lb/" + write_code_ + "/add/Bob/7").status, 200u);
    EXPECT_EQ(second_client.get(target).body, "Bob|7\nAnn|5\n");
    // And back the other way.
    while ((body = read_board().body) != "Bob|7\nAnn|5\n" && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(body, "Bob|7\nAnn|5\n");
}

}  // namespace
}  // namespace chompstop::server::testing
