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

// Every test here begins with a server already running on the fixture's default arguments. Tests
// that need other options, or a second life of the server, call Restart again themselves.
class LeaderboardHttpTest : public ServerFixture {
protected:
    void SetUp() override { Restart(); }
};

// Ann sends 50, 40 and 90 and keeps 90. Bob's 65 leaves his 70 alone, and he stands above Dee
// because his 70 came first. The lowest and highest 32-bit scores must both pass through
// unchanged.
TEST_F(LeaderboardHttpTest, BoardKeepsEachNamesBestScoreBestFirstWithTiesToTheEarlier) {
    EXPECT_EQ(ReadBoard().body, "");
    // Names go in already percent-encoded. The slash in "N/A" has to travel escaped, or it would
    // read as one more path segment.
    const std::vector<std::pair<std::string, std::string>> adds = {
        {"Ann", "50"},  {"Bob", "70"},   {"Cy", "-20"}, {"Ann", "40"},
        {"Dee", "70"},  {"Bob", "65"},   {"Ann", "90"}, {EscapeSegment("N/A"), "-2147483648"},
        {"Eve", "2147483647"},
    };
    for (const auto& [name, score] : adds) {
        const HttpAnswer answer = Add(name, score);
        // A score below the player's best is answered like any other: Ann's 40 and Bob's 65 get
        // 200 although the board does not change for them.
        EXPECT_EQ(answer.status, 200u) << name << " " << score << ": " << answer.body;
        EXPECT_EQ(answer.body, "OK\n");
    }
    const HttpAnswer board = ReadBoard();
    EXPECT_EQ(board.contentType, "text/plain; charset=utf-8");
    EXPECT_EQ(board.body,
              "Eve|2147483647\nAnn|90\nBob|70\nDee|70\nCy|-20\nN/A|-2147483648\n");
    // The read without the trailing slash is the same request.
    EXPECT_EQ(Client().Get("/lb/" + readCode_ + "/pipe").body, board.body);
    // HEAD must announce the length that GET would send, yet carry no body itself.
    const HttpAnswer head = Client().Request("HEAD", "/lb/" + readCode_ + "/pipe/");
    EXPECT_EQ(head.status, 200u);
    EXPECT_EQ(head.contentLength, std::to_string(board.body.size()));
    EXPECT_EQ(head.body, "");
}

TEST_F(LeaderboardHttpTest, RefusedSubmissionsAre400AndStoreNothing) {
    // This name is exactly as long as allowed, so the "y" added to it below makes the smallest
    // name that is too long.
    const std::string longName(Submission::maximumNameCharacters, 'x');
    // The score entries sit one step outside the 32-bit range at either end, or use forms a
    // lenient number parser would take: a plus sign, an exponent, hexadecimal and a trailing
    // space.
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
        {longName + "y", "1"},   // one character over the limit
        {"Ann", "2147483648"},
        {"Ann", "-2147483649"},
        {"Ann", "+5"},
        {"Ann", "5e3"},
        {"Ann", "0x10"},
        {"Ann", "12%20"},
    };
    for (const auto& [name, score] : refused) {
        const HttpAnswer answer = Add(name, score);
        // The name is cut for the failure message because one of the cases is 4096 characters
        // long.
        EXPECT_EQ(answer.status, 400u) << name.substr(0, 40) << " " << score;
    }
    // An empty name segment is refused too.
    EXPECT_EQ(Client().Get("/lb/" + writeCode_ + "/add//5").status, 400u);
    // The board is read once after all the refusals, so a single stored line from any of them
    // would show here.
    EXPECT_EQ(ReadBoard().body, "");
    // The longest allowed name, in multi-byte characters, is fine.
    std::string longest;
    // Each turn adds one character of two bytes. The finished name is at the limit in characters
    // but twice that in bytes, so a limit counted in bytes would refuse it.
    for (std::size_t index = 0; index < Submission::maximumNameCharacters; ++index) longest += "\xC3\xAB";
    EXPECT_EQ(Add(EscapeSegment(longest), "3").status, 200u);
    EXPECT_EQ(ReadBoard().body, longest + "|3\n");
}

// A score sent again under its round's id (the game's answer was lost) is answered as stored and
// kept once, also after a restart; the id is checked strictly, and other parameters are left
// alone as they always were.
TEST_F(LeaderboardHttpTest, ARepeatedRoundIsAnsweredAsStoredAndKeptOnce) {
    const std::string addPath = "/lb/" + writeCode_ + "/add/";
    const std::string round = "0123456789abcdef0123456789abcdef";
    EXPECT_EQ(Client().Get(addPath + "Ann/5?round=" + round).body, "OK\n");
    // The repeat carries another name and a higher score on purpose. If it were stored, Bob would
    // stand above Ann; the 200 only says that the round is already known.
    const HttpAnswer repeat = Client().Get(addPath + "Bob/9?round=" + round);
    EXPECT_EQ(repeat.status, 200u);
    EXPECT_EQ(repeat.body, "OK\n");
    // The server goes down between the second and third use of the id, so the third can be
    // recognised only from what was stored, not from the memory of the process.
    EXPECT_EQ(server_->Stop(), 0);
    Restart();
    EXPECT_EQ(Client().Get(addPath + "Cy/9?v=2&round=" + round).status, 200u);
    // Without a round id the add is an ordinary one, and the unrelated parameter does not stop it.
    EXPECT_EQ(Client().Get(addPath + "Dee/3?v=2").status, 200u);
    EXPECT_EQ(BoardLines(), (Lines{{"Ann", "5"}, {"Dee", "3"}}));

    // Refused are an id of seven characters, one of 65, an empty one, a parameter without a value,
    // an escaped slash, a dot, and the parameter given twice. The two adds after the loop show
    // that 64 and 8 characters, hyphens and underscores are accepted.
    for (const std::string& query : {std::string("round=short12"), "round=" + std::string(65, 'a'), std::string("round="),
                                     std::string("round"), std::string("round=abcdefgh%2F"),
                                     std::string("round=abcd.efgh"), std::string("round=abcdefgh&round=abcdefgh")}) {
        EXPECT_EQ(Client().Get(addPath + "Eve/1?" + query).status, 400u) << query;
    }
    EXPECT_EQ(Client().Get(addPath + "Eve/1?round=" + std::string(64, 'Z')).status, 200u);
    EXPECT_EQ(Client().Get(addPath + "Fay/1?round=a-b_c-d_").status, 200u);
    // Eve and Fay tie at 1, so the order of their adds decides.
    EXPECT_EQ(BoardLines(), (Lines{{"Ann", "5"}, {"Dee", "3"}, {"Eve", "1"}, {"Fay", "1"}}));
}

TEST_F(LeaderboardHttpTest, SqlLookingNameIsStoredLiterally) {
    // The quote would end a string literal if the name were pasted into a statement, and the rest
    // would then run as SQL.
    const std::string name = "x'); DROP TABLE best_scores;--";
    EXPECT_EQ(Add(EscapeSegment(name), "10").status, 200u);
    EXPECT_EQ(Add(EscapeSegment("' OR '1'='1"), "5").status, 200u);
    // A harmless add comes last to show that the table still exists and takes rows after the two
    // names above.
    EXPECT_EQ(Add("Zed", "1").status, 200u);
    EXPECT_EQ(BoardLines(), (Lines{{name, "10"}, {"' OR '1'='1", "5"}, {"Zed", "1"}}));
}

TEST_F(LeaderboardHttpTest, WrongCodesAre404AndChangeNothing) {
    std::string nearMiss = writeCode_;
    // Swapping the last character for 'a', or for 'b' when it already is 'a', always gives a
    // different code of the same length.
    nearMiss.back() = nearMiss.back() == 'a' ? 'b' : 'a';
    // Besides wrong, shortened, lengthened and empty codes, the list uses each real code for the
    // other one's job, and the right write code with an extra segment or an unknown action. All of
    // them must look alike from outside: 404.
    const std::vector<std::string> targets = {
        "/lb/" + nearMiss + "/add/Mallory/99",
        "/lb/" + writeCode_.substr(0, 43) + "/add/Mallory/99",
        "/lb/" + writeCode_ + "x/add/Mallory/99",
        "/lb/" + readCode_ + "/add/Mallory/99",
        "/lb/" + writeCode_ + "/pipe/",
        "/lb/" + readCode_.substr(1) + "0/pipe/",
        "/lb//add/Mallory/99",
        "/lb/" + writeCode_ + "/add/Mallory/99/extra",
        "/lb/" + writeCode_ + "/remove/Mallory",
    };
    for (const std::string& target : targets) {
        EXPECT_EQ(Client().Get(target).status, 404u) << target;
    }
    // Here the path and code are right and only the method is wrong, hence 405 instead of 404.
    // HEAD works for reading the board but must not trigger an add.
    EXPECT_EQ(Client().Request("HEAD", "/lb/" + writeCode_ + "/add/Mallory/99").status, 405u);
    EXPECT_EQ(Client().Request("POST", "/lb/" + writeCode_ + "/add/Mallory/99").status, 405u);
    EXPECT_EQ(ReadBoard().body, "");
}

TEST_F(LeaderboardHttpTest, ScoresSurviveARestart) {
    ASSERT_EQ(Add("Ann", "12").status, 200u);
    ASSERT_EQ(Add("Bob", "-3").status, 200u);
    EXPECT_EQ(server_->Stop(), 0);
    Restart();
    EXPECT_EQ(BoardLines(), (Lines{{"Ann", "12"}, {"Bob", "-3"}}));
    ASSERT_EQ(Add("Cy", "20").status, 200u);
    // A score added after the restart is ranked among those loaded from storage: 20 goes above
    // Ann's 12.
    EXPECT_EQ(BoardLines(), (Lines{{"Cy", "20"}, {"Ann", "12"}, {"Bob", "-3"}}));
}

TEST_F(LeaderboardHttpTest, WriteCodeNeverAppearsInTheLog) {
    std::string nearMiss = writeCode_;
    nearMiss.back() = nearMiss.back() == 'a' ? 'b' : 'a';
    Add("Ann", "1");
    Add("a%7Cb", "1");
    Client().Get("/lb/" + nearMiss + "/add/Ann/2");
    Client().Get("/lb/" + readCode_ + "/pipe/?key=" + writeCode_);
    Client().Get("/" + writeCode_);
    // Percent-encoded, in the code position and elsewhere, and in another case.
    std::string encoded;
    for (const char character : writeCode_) encoded += "%" + std::string(1, "0123456789ABCDEF"[character >> 4]) +
                                                      "0123456789abcdef"[character & 0xF];
    Client().Get("/lb/" + encoded + "/add/Ann/3");
    Client().Get("/files/" + encoded);
    std::string otherCase = writeCode_;
    for (char& character : otherCase) character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    Client().Get("/?key=" + otherCase);
    ReadBoard();
    EXPECT_EQ(server_->Stop(), 0);
    const std::string log = server_->Log();
    EXPECT_NE(log.find("GET /lb/<code>/add/Ann/1 200"), std::string::npos) << log;
    EXPECT_EQ(log.find(writeCode_), std::string::npos) << log;
    EXPECT_EQ(log.find(nearMiss.substr(0, 40)), std::string::npos) << log;
    EXPECT_EQ(log.find(encoded.substr(0, 30)), std::string::npos) << log;
    EXPECT_EQ(log.find(otherCase.substr(0, 20)), std::string::npos) << log;
    EXPECT_NE(log.find("GET /files/<code> 404"), std::string::npos) << log;
}

TEST_F(LeaderboardHttpTest, ConcurrentAddsAllArriveAndTheBoardStopsAtOneHundred) {
    constexpr int threads = 8;
    constexpr int addsPerThread = 20;
    std::vector<std::thread> senders;
    std::atomic<int> stored{0};
    for (int thread = 0; thread < threads; ++thread) {
        // The thread number is captured by value because the loop goes on changing it. The rest is
        // captured by reference and outlives the threads, which are joined below.
        senders.emplace_back([&, thread] {
            for (int index = 0; index < addsPerThread; ++index) {
                // Numbers run from 0 to 159 without repeats; thread 3 at index 5 sends 65. With no
                // ties, the final order does not depend on which thread was faster.
                const int number = thread * addsPerThread + index;
                if (Add("p" + std::to_string(number), std::to_string(number)).status == 200u) ++stored;
            }
        });
    }
    for (std::thread& sender : senders) sender.join();
    EXPECT_EQ(stored.load(), threads * addsPerThread);
    const Lines lines = BoardLines();
    ASSERT_EQ(lines.size(), 100u);
    for (std::size_t rank = 0; rank < lines.size(); ++rank) {
        // Rank 0 must hold 159 and rank 99 must hold 60. The sixty lower scores were answered 200
        // as well but have no line.
        const int number = threads * addsPerThread - 1 - static_cast<int>(rank);
        EXPECT_EQ(lines[rank], (std::pair{"p" + std::to_string(number), std::to_string(number)}));
    }
}

TEST_F(LeaderboardHttpTest, AFullBoardTakesOnlyScoresAboveItsLastLine) {
    // Scores 100 to 199 fill the hundred lines exactly, with p199 first and p100 last.
    for (int score = 100; score < 200; ++score) ASSERT_EQ(Add("p" + std::to_string(score), std::to_string(score)).status, 200u);
    const Lines full = BoardLines();
    ASSERT_EQ(full.size(), 100u);
    EXPECT_EQ(full.back(), (std::pair<std::string, std::string>{"p100", "100"}));

    EXPECT_EQ(Add("low", "100").status, 200u);  // ties with the last line, which came first
    EXPECT_EQ(Add("p150", "120").status, 200u);  // below that player's best
    // Both adds were answered 200, yet the board must be the same line for line: the status says
    // the request was handled, not that it earned a place.
    EXPECT_EQ(BoardLines(), full);

    EXPECT_EQ(Add("p100", "500").status, 200u);  // the last line's player climbs to the top
    EXPECT_EQ(Add("new", "150").status, 200u);   // enters right after the earlier 150
    const Lines changed = BoardLines();
    ASSERT_EQ(changed.size(), 100u);
    EXPECT_EQ(changed.front(), (std::pair<std::string, std::string>{"p100", "500"}));
    EXPECT_EQ(changed[50], (std::pair<std::string, std::string>{"p150", "150"}));
    EXPECT_EQ(changed[51], (std::pair<std::string, std::string>{"new", "150"}));
    // When p100 climbed, p101 became the last line, and the newcomer then pushed it out. That
    // leaves p102 at the end.
    EXPECT_EQ(changed.back(), (std::pair<std::string, std::string>{"p102", "102"}));
}

TEST_F(LeaderboardHttpTest, ShutdownAnswersAddsInFlightAndStoresNoUnansweredOne) {
    constexpr int threads = 4;
    // Four threads with 24 adds each make 96 names, below the board's hundred lines, so a missing
    // name can only mean a lost add.
    constexpr int addsPerThread = 24;  // all of them fit on the board
    std::mutex mutex;
    std::set<std::string> answered;
    std::atomic<int> answeredCount{0};
    std::vector<std::thread> senders;
    for (int thread = 0; thread < threads; ++thread) {
        senders.emplace_back([&, thread] {
            for (int index = 0; index < addsPerThread; ++index) {
                const std::string name = "t" + std::to_string(thread) + "_" + std::to_string(index);
                try {
                    // Any other answer ends this thread without noting the name, which must then
                    // be absent from the board.
                    if (Add(name, std::to_string(index)).status != 200u) return;
                } catch (const std::exception&) {
                    return;  // the server has stopped accepting
                }
                const std::lock_guard lock(mutex);
                // The name is noted only once its 200 has been read, so the set holds just what
                // the clients were told is stored.
                answered.insert(name);
                ++answeredCount;
            }
        });
    }
    // Waiting for 20 answers makes the stop fall among running adds. The deadline keeps a server
    // that answers nothing from hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (answeredCount.load() < 20 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    EXPECT_EQ(server_->Stop(), 0);
    // The senders must have ended before the set is read below without the lock.
    for (std::thread& sender : senders) sender.join();
    Restart();
    std::set<std::string> onBoard;
    for (const auto& [name, score] : BoardLines()) onBoard.insert(name);
    // Equality checks both directions: a name only in the answered set was promised and lost, and
    // a name only on the board was stored without its sender being told.
    EXPECT_EQ(onBoard, answered);
}

TEST_F(LeaderboardHttpTest, AddsAfterADatabaseRestartAreStored) {
    // The variable holds a shell command that restarts the database. Without it the test is
    // skipped, even on PostgreSQL.
    const char* restartDatabase = std::getenv("CHOMPSTOP_TEST_POSTGRES_RESTART");
    if (!database_->IsPostgres() || !restartDatabase) GTEST_SKIP() << "only with PostgreSQL";
    ASSERT_EQ(Add("Ann", "5").status, 200u);
    // The server's connection dies with the restart; the next batch finds it dead and must be
    // tried again on a fresh one rather than answered 503.
    ASSERT_EQ(std::system(restartDatabase), 0);
    EXPECT_EQ(Add("Bob", "7").status, 200u);
    EXPECT_EQ(Add("Cy", "6").status, 200u);
    EXPECT_EQ(BoardLines(), (Lines{{"Bob", "7"}, {"Cy", "6"}, {"Ann", "5"}}));
}

TEST_F(LeaderboardHttpTest, StartingWithoutAConfigFileWarnsOfTheOpenBoard) {
    // The tests run where no config/leaderboard.conf lies, so only the flags count here.
    std::vector<std::string> arguments = database_->ServerArguments();
    arguments.insert(arguments.end(), {"--port", "0", "--threads", "1"});
    ServerProcess server(arguments, {{"CHOMPSTOP_WRITE_CODE", writeCode_}, {"CHOMPSTOP_READ_CODE", readCode_}},
                         directory_.Path() / "no-config.log");
    const std::string log = server.Log();
    EXPECT_NE(log.find("WARNING: no config file was read"), std::string::npos) << log;
    EXPECT_NE(log.find("the board is OPEN"), std::string::npos) << log;
    // The fixture's own server was given its (empty) config file.
    EXPECT_EQ(server_->Log().find("no config file"), std::string::npos) << server_->Log();
}

TEST_F(LeaderboardHttpTest, TenProcessesStartTogetherOnAnEmptyDatabase) {
    // Every process creates the schema it finds missing; started at the same moment, none may
    // trip over another's half-made tables.
    TestDatabase empty(directory_.Path() / "empty-board");
    std::filesystem::create_directories(directory_.Path() / "empty-board");
    constexpr int processes = 10;
    std::vector<std::unique_ptr<ServerProcess>> servers(processes);
    std::vector<std::string> failures(processes);
    std::vector<std::thread> starters;
    for (int index = 0; index < processes; ++index) {
        starters.emplace_back([&, index] {
            std::vector<std::string> arguments = empty.ServerArguments();
            arguments.insert(arguments.end(), {"--config", (directory_.Path() / "empty.conf").string(), "--port", "0",
                                               "--threads", "1", "--replay-workers", "1"});
            try {
                servers[index] = std::make_unique<ServerProcess>(
                    arguments,
                    std::map<std::string, std::string>{{"CHOMPSTOP_WRITE_CODE", writeCode_},
                                                       {"CHOMPSTOP_READ_CODE", readCode_}},
                    directory_.Path() / ("process-" + std::to_string(index) + ".log"));
            } catch (const std::exception& error) {
                failures[index] = error.what();
            }
        });
    }
    for (std::thread& starter : starters) starter.join();
    for (int index = 0; index < processes; ++index) {
        ASSERT_TRUE(failures[index].empty()) << "process " << index << ": " << failures[index];
        const std::string name = "P" + std::to_string(index);
        EXPECT_EQ(HttpTestClient(servers[index]->Port()).Get("/lb/" + writeCode_ + "/add/" + name + "/" +
                                                              std::to_string(index)).status,
                  200u);
    }
    const HttpAnswer board = HttpTestClient(servers[0]->Port()).Get("/lb/" + readCode_ + "/pipe/");
    EXPECT_NE(board.body.find("P0|0"), std::string::npos) << board.body;
}

TEST_F(LeaderboardHttpTest, TwoProcessesShareOneBoard) {
    // With PostgreSQL a commit's notice reaches the other process, so it must not need the
    // periodic re-read; SQLite has only that.
    const std::string refresh = database_->IsPostgres() ? "3600000" : "20";
    // An hour between re-reads is far beyond the 20 seconds allowed below, so with PostgreSQL only
    // the notice can carry the score over in time. SQLite re-reads every 20 ms.
    Restart({"--board-refresh-ms", refresh});
    const std::unique_ptr<ServerProcess> second = StartServer({"--board-refresh-ms", refresh});
    ASSERT_EQ(Add("Ann", "5").status, 200u);
    const HttpTestClient secondClient(second->Port());
    const std::string target = "/lb/" + readCode_ + "/pipe/";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string body;
    while ((body = secondClient.Get(target).body) != "Ann|5\n" && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The loop also ends at the deadline, so this check decides whether the score arrived.
    EXPECT_EQ(body, "Ann|5\n");
    ASSERT_EQ(secondClient.Get("/lb/" + writeCode_ + "/add/Bob/7").status, 200u);
    // The process that took the add must show it at once, so there is no polling here.
    EXPECT_EQ(secondClient.Get(target).body, "Bob|7\nAnn|5\n");
    // And back the other way.
    while ((body = ReadBoard().body) != "Bob|7\nAnn|5\n" && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(body, "Bob|7\nAnn|5\n");
}

}  // namespace
}  // namespace chompstop::server::testing
