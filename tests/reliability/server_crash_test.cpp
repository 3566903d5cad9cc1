// Kills the leaderboard service with SIGKILL while clients add scores, restarts it on the same
// database and checks that every score it answered "OK" for is on the board. Scores only ever
// rise and the names are few, so the board must show each name with at least the last score
// that was confirmed for it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "server_fixture.h"

namespace chompstop::server::testing {
namespace {

class ServerCrashTest : public ServerFixture {};

int KillCount() {
    if (const char* count = std::getenv("CHOMPSTOP_SERVER_KILLS")) return std::atoi(count);
    const char* longForm = std::getenv("CHOMPSTOP_LONG");
    return longForm && std::string(longForm) == "1" ? 200 : 8;
}

TEST_F(ServerCrashTest, EveryConfirmedScoreSurvivesAKill) {
    constexpr int clients = 4;
    constexpr int namesPerClient = 10;
    std::mt19937 random(std::random_device{}());
    std::map<std::string, long long> confirmed;  // name -> highest score answered "OK"
    std::atomic<long long> nextScore = 1;
    long long totalConfirmed = 0;

    Restart();
    const int kills = KillCount();
    for (int kill = 0; kill < kills; ++kill) {
        std::mutex mutex;
        std::atomic<bool> stop = false;
        std::atomic<int> answered = 0;
        std::vector<std::thread> threads;
        for (int client = 0; client < clients; ++client) {
            threads.emplace_back([&, client, port = server_->Port()] {
                HttpTestClient http(port);
                for (int step = 0; !stop; ++step) {
                    const std::string name = "c" + std::to_string(client) + "n" + std::to_string(step % namesPerClient);
                    const long long score = nextScore++;
                    try {
                        const HttpAnswer answer =
                            http.Get("/lb/" + writeCode_ + "/add/" + name + "/" + std::to_string(score));
                        if (answer.status == 200 && answer.body == "OK\n") {
                            const std::lock_guard lock(mutex);
                            auto& best = confirmed[name];
                            best = std::max(best, score);
                            ++totalConfirmed;
                            ++answered;
                        }
                    } catch (const std::exception&) {
                        return;  // the server is gone
                    }
                }
            });
        }
        // Let some adds through first, then kill at a random moment among the next ones.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (answered < 5 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 150000)(random)));
        server_.reset();  // SIGKILL
        stop = true;
        for (auto& thread : threads) thread.join();

        Restart();
        std::map<std::string, long long> board;
        for (const auto& [name, score] : BoardLines()) board[name] = std::stoll(score);
        for (const auto& [name, score] : confirmed) {
            ASSERT_TRUE(board.count(name)) << "kill " << kill << ": " << name << " confirmed at " << score
                                           << " is not on the board";
            ASSERT_GE(board[name], score) << "kill " << kill << ": " << name << " lost a confirmed score";
        }
    }
    std::printf("server crash safety: %d kills, %lld adds confirmed, all on the board after each restart\n", kills,
                totalConfirmed);
}

}  // namespace
}  // namespace chompstop::server::testing
