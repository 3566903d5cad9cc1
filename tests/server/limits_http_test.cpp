// Bounds on what one client can make the server hold or do.
#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <thread>

#include "server_fixture.h"

namespace chompstop::server::testing {
namespace {

// No server is started in advance; each test calls Restart with the limit it is about.
class LimitsHttpTest : public ServerFixture {};

TEST_F(LimitsHttpTest, OversizedHeadersAndBodiesAreRefused) {
    Restart({"--max-header-bytes", "2048"});
    const std::string bigHeader = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Filler: " + std::string(4000, 'f') + "\r\n\r\n";
    EXPECT_EQ(Client().Raw(bigHeader).rfind("HTTP/1.1 431", 0), 0u);
    std::string manyHeaders = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (int index = 0; index < 400; ++index) manyHeaders += "X-" + std::to_string(index) + ": y\r\n";
    EXPECT_EQ(Client().Raw(manyHeaders + "\r\n").rfind("HTTP/1.1 431", 0), 0u);
    const std::string withBody = "GET /lb/" + writeCode_ +
                                  "/add/Ann/5 HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\n\r\nhello";
    EXPECT_EQ(Client().Raw(withBody).rfind("HTTP/1.1 413", 0), 0u);
    EXPECT_EQ(Client().Raw("NONSENSE\r\n\r\n").rfind("HTTP/1.1 400", 0), 0u);
    EXPECT_EQ(ReadBoard().body, "");
}

TEST_F(LimitsHttpTest, AFloodFromOneAddressIsRateLimited) {
    // A refill of one request per 1000 s cannot add a token during the test.
    Restart({"--rate-limit-per-second", "0.001", "--rate-limit-burst", "3"});
    EXPECT_EQ(Add("Ann", "1").status, 200u);
    EXPECT_EQ(ReadBoard().status, 200u);
    EXPECT_EQ(ReadBoard().status, 200u);
    // Adds and reads draw on the same allowance: one add and two reads have used up the burst of
    // three.
    EXPECT_EQ(Add("Ann", "500").status, 429u);
    EXPECT_EQ(ReadBoard().status, 429u);
}

TEST_F(LimitsHttpTest, AFullTableMakesRoomByClosingAWaitingConnection) {
    Restart({"--max-connections", "2", "--min-bytes-per-second", "0", "--board-mode", "open"});
    boost::asio::io_context context;
    const std::string read = "GET /lb/" + readCode_ + "/pipe/ HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    char buffer[4096];
    boost::system::error_code error;
    // Both have been served once and wait for their next request, the oldest since longer.
    boost::asio::ip::tcp::socket oldest(context), served(context);
    Client().Connect(oldest);
    Client().Connect(served);
    for (auto* socket : {&oldest, &served}) {
        boost::asio::write(*socket, boost::asio::buffer(read));
        ASSERT_GT(socket->read_some(boost::asio::buffer(buffer)), 0u);
    }
    // A newcomer is served, and one of the two waiting connections is closed for it; the other
    // is still served. (Which one depends on when each one's answer was seen sent: both wait.)
    // The client may read an answer before the service has counted that connection as waiting
    // again (a moment on a busy machine): a newcomer in that moment is turned away, which changes
    // nothing, so it comes again until the service has seen both wait.
    const auto servedBy = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    unsigned newcomer = ReadBoard().status;
    while (newcomer == 503u && std::chrono::steady_clock::now() < servedBy) newcomer = ReadBoard().status;
    EXPECT_EQ(newcomer, 200u);
    int closed = 0, answered = 0;
    for (auto* socket : {&oldest, &served}) {
        boost::asio::write(*socket, boost::asio::buffer(read), error);
        const std::size_t count = error ? 0 : socket->read_some(boost::asio::buffer(buffer), error);
        if (count >= 12 && std::string(buffer, 12) == "HTTP/1.1 200") {
            ++answered;
        } else if (error == boost::asio::error::eof || error == boost::asio::error::connection_reset ||
                   error == boost::asio::error::broken_pipe) {
            ++closed;
        }
    }
    EXPECT_EQ(closed, 1) << server_->Log();
    EXPECT_EQ(answered, 1) << server_->Log();
    oldest.close();
    served.close();

    // Connections busy with a request (here bodies still coming) are never closed for a
    // newcomer: with all of them busy, it is turned away. A newcomer that comes before the
    // service has read the bodies' heads still finds them waiting, so the set-up is tried again
    // until the newcomer meets both busy.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool turnedAway = false;
    while (!turnedAway && std::chrono::steady_clock::now() < deadline) {
        std::vector<boost::asio::ip::tcp::socket> busy;
        for (int index = 0; index < 2; ++index) {
            busy.emplace_back(context);
            Client().Connect(busy.back());
            boost::asio::write(busy.back(),
                               boost::asio::buffer("POST /lb/" + writeCode_ + "/replay/Ann?round=busy-round-" +
                                                   std::to_string(index) +
                                                   " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 900\r\n\r\nx"),
                               error);
        }
        std::string answer;
        try {
            answer = Client().Raw("GET /lb/" + readCode_ + "/pipe/ HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        } catch (const std::exception&) {
            continue;  // reset before its answer was read
        }
        if (answer.rfind("HTTP/1.1 503", 0) != 0) continue;
        // Both still open: the rest of each body is taken and the round refused as noise. (A
        // connection of an earlier try, not yet seen closed, may have filled the table instead.)
        int refusedAsNoise = 0;
        for (auto& socket : busy) {
            boost::asio::write(socket, boost::asio::buffer(std::string(899, 'x')), error);
            const std::size_t count = error ? 0 : socket.read_some(boost::asio::buffer(buffer), error);
            if (std::string(buffer, std::min<std::size_t>(count, 12)) == "HTTP/1.1 400") ++refusedAsNoise;
        }
        turnedAway = refusedAsNoise == 2;
    }
    EXPECT_TRUE(turnedAway);
    // The operator is told, in a line at most once a second, written as connections come: a
    // newcomer turned away above may have had this second's line.
    const auto toldBy = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (server_->Log().find("to admit newcomers past max_connections") == std::string::npos &&
           std::chrono::steady_clock::now() < toldBy) {
        ReadBoard();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_NE(server_->Log().find("to admit newcomers past max_connections"), std::string::npos) << server_->Log();
}

TEST_F(LimitsHttpTest, BodiesBeyondTheBudgetAreRefusedBeforeTheyAreRead) {
    // Room for two records; nothing but the budget ends a held body here.
    Restart({"--board-mode", "open", "--max-body-bytes-in-flight", "2097152", "--min-bytes-per-second", "0",
             "--request-timeout-seconds", "120", "--threads", "1"});
    const std::size_t length = (1 << 20) - 1;
    const auto head = [&](const std::string& round) {
        return "POST /lb/" + writeCode_ + "/replay/Ann?round=" + round + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
               "Content-Type: application/octet-stream\r\nConnection: close\r\nContent-Length: " + std::to_string(length) +
               "\r\n\r\n";
    };
    boost::asio::io_context context;
    std::vector<boost::asio::ip::tcp::socket> held;
    for (int index = 0; index < 2; ++index) {
        held.emplace_back(context);
        Client().Connect(held.back());
        boost::asio::write(held.back(), boost::asio::buffer(head("held-round-" + std::to_string(index)) + "xyz"));
    }
    // A whole body sent after them finds the budget spent (once the service has read both heads).
    const auto probe = [&] { return Client().Raw(head("probe-round") + std::string(length, 'x')); };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string answer;
    while ((answer = probe()).rfind("HTTP/1.1 503", 0) != 0 && std::chrono::steady_clock::now() < deadline) {
    }
    ASSERT_EQ(answer.rfind("HTTP/1.1 503", 0), 0u) << answer.substr(0, 200);
    EXPECT_NE(answer.find("Retry-After: 1\r\n"), std::string::npos) << answer.substr(0, 200);
    EXPECT_NE(answer.find("too many request bodies"), std::string::npos) << answer.substr(0, 200);
    // A held body that goes gives its room back: the next one is read (and refused as noise).
    held.pop_back();
    while ((answer = probe()).rfind("HTTP/1.1 503", 0) == 0 && std::chrono::steady_clock::now() < deadline) {
    }
    EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << answer.substr(0, 200);
    EXPECT_EQ(ReadBoard().body, "");
}

TEST_F(LimitsHttpTest, HeadsAndBodiesThatTrickleAreCutOffAtTheMinimumRate) {
    // Only the rate can end these within the test: the deadline is an hour.
    Restart({"--board-mode", "open", "--request-timeout-seconds", "3600", "--min-bytes-per-second", "1000",
             "--min-rate-grace-seconds", "1"});
    EXPECT_EQ(Client().Raw("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n"), "");
    EXPECT_EQ(Client().Raw("POST /lb/" + writeCode_ + "/replay/Ann?round=slow-round HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                           "Content-Length: 5000\r\n\r\nxyz"),
              "");
    EXPECT_EQ(ReadBoard().status, 200u);
}

TEST_F(LimitsHttpTest, AClientThatSendsNothingIsDisconnected) {
    Restart({"--request-timeout-seconds", "1"});
    EXPECT_EQ(Client().Raw("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n"), "");
}

}  // namespace
}  // namespace chompstop::server::testing
