// How the service reads request heads and whom it believes a request comes from: the rules that
// keep one request from hiding another, and that keep one client from speaking for others.
#include <gtest/gtest.h>

#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <thread>

#include "server_fixture.h"

namespace chompstop::server::testing {
namespace {

class RequestRulesHttpTest : public ServerFixture {
protected:
    // The final "\r\n" is the blank line that ends the head, so every header in extraHeaders must
    // bring its own "\r\n". Whatever a caller appends to the result lies behind the head: a body
    // or a next request, depending on how the head is read.
    std::string AddRequest(const std::string& name, const std::string& extraHeaders) const {
        return "GET /lb/" + writeCode_ + "/add/" + name + "/5 HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders + "\r\n";
    }
};

// Without a "\r\n" the whole answer comes back, so an empty answer fails the comparison instead of
// throwing.
std::string StatusLine(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

TEST_F(RequestRulesHttpTest, SmuggledRequestsAreRefusedAndStoreNothing) {
    Restart();
    // Each carries a second add after a head that claims a body; a parser that takes the first
    // as bodiless runs the second as a request of its own.
    const std::string smuggled = AddRequest("smuggled", "Connection: close\r\n");
    // Plain "chunked" is in the list too: the service is expected to refuse any of these codings
    // on an add, not only the malformed ones.
    const std::vector<std::string> encodings = {"identity", "xchunked", "chunked, gzip", "chunked", " chunked",
                                                "gzip, chunked"};
    for (const std::string& encoding : encodings) {
        // "0\r\n\r\n" is a complete empty chunked body. A parser that honours the coding would
        // therefore also reach the second add, just as one that ignores it might.
        const std::string answer = Client().Raw(AddRequest("first", "Transfer-Encoding: " + encoding + "\r\n") +
                                                "0\r\n\r\n" + smuggled);
        EXPECT_EQ(StatusLine(answer), "HTTP/1.1 400 Bad Request") << encoding;
        // The search starts at 1 to pass over the status line at position 0; any later hit would
        // be an answer to the second add.
        EXPECT_EQ(answer.find("HTTP/1.1", 1), std::string::npos) << encoding << ": a second answer\n" << answer;
    }
    // The two headers disagree about the same bytes: by length the body is empty and "0\r\n\r\n"
    // starts the next request, by coding those five bytes are the body.
    const std::string both = Client().Raw(AddRequest("first", "Content-Length: 0\r\nTransfer-Encoding: chunked\r\n") +
                                          "0\r\n\r\n" + smuggled);
    EXPECT_EQ(StatusLine(both), "HTTP/1.1 400 Bad Request");
    // With length 0 the second add is a request of its own; with length 40 its first 40 bytes are
    // body.
    const std::string twoLengths =
        Client().Raw(AddRequest("first", "Content-Length: 0\r\nContent-Length: 40\r\n") + smuggled);
    EXPECT_EQ(StatusLine(twoLengths), "HTTP/1.1 400 Bad Request");
    // Both "first" and "smuggled" would leave a line, so an empty board shows that none of the
    // eight attempts ran either add.
    EXPECT_EQ(ReadBoard().body, "");
}

TEST_F(RequestRulesHttpTest, HostAndTargetFormsFollowHttp11) {
    Restart({"--allowed-hosts", "board.example"});
    ASSERT_EQ(Add("Ann", "5").status, 200u);
    const std::string readPath = "/lb/" + readCode_ + "/pipe/";
    struct Case {
        std::string request;
        std::string expectedStatusLine;
    };
    const std::vector<Case> cases = {
        {"GET " + readPath + " HTTP/1.1\r\nConnection: close\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET " + readPath + " HTTP/1.1\r\nHost: a\r\nHost: b\r\nConnection: close\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET " + readPath + " HTTP/1.1\r\nHost: a b\r\nConnection: close\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET " + readPath + " HTTP/1.0\r\n\r\n", "HTTP/1.1 200 OK"},  // HTTP/1.0 needs no Host
        {"GET http://board.example" + readPath + " HTTP/1.1\r\nHost: board.example\r\nConnection: close\r\n\r\n",
         "HTTP/1.1 200 OK"},
        {"GET HTTPS://board.example:8443" + readPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n",
         "HTTP/1.1 200 OK"},
        {"GET http:///lb/ HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        // The authority of an absolute-form target is the host addressed, and must be one of ours.
        {"GET http://rebind.example" + readPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n",
         "HTTP/1.1 421 Misdirected Request"},
        {"GET ftp://board.example" + readPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n",
         "HTTP/1.1 400 Bad Request"},
    };
    for (const Case& test : cases) {
        const std::string answer = Client().Raw(test.request);
        EXPECT_EQ(StatusLine(answer), test.expectedStatusLine) << test.request;
        if (test.expectedStatusLine == "HTTP/1.1 200 OK") {
            EXPECT_NE(answer.find("\r\n\r\nAnn|5\n"), std::string::npos) << answer;
        }
    }
    // An add in absolute form stores like any other.
    const std::string absoluteAdd = Client().Raw("GET http://127.0.0.1/lb/" + writeCode_ +
                                                  "/add/Bob/7 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(StatusLine(absoluteAdd), "HTTP/1.1 200 OK");
    EXPECT_EQ(ReadBoard().body, "Bob|7\nAnn|5\n");
}

// HTTP/1.0 closes after each answer unless the client asks otherwise, and such a client relies on
// the answer's own header to know that the connection stays open.
TEST_F(RequestRulesHttpTest, Http10KeepAliveIsAnsweredWithItsHeader) {
    Restart();
    const std::string read = "GET /lb/" + readCode_ + "/pipe/ HTTP/1.0\r\nConnection: keep-alive\r\n\r\n";
    const std::string add = "GET /lb/" + writeCode_ + "/add/Ann/3 HTTP/1.0\r\nConnection: keep-alive\r\n\r\n";
    const std::string last = "GET /lb/" + readCode_ + "/pipe/ HTTP/1.0\r\n\r\n";
    const std::string answer = Client().Raw(read + add + last);
    // Three answers on one connection; the first two say it stays open, the last closes it.
    std::vector<std::string> answers;
    // Cuts the text at each status line. Searching from start + 1 skips the one the piece begins
    // with. After the last piece find gives npos: substr then takes the rest, and start = npos
    // ends the loop.
    for (std::size_t start = 0; start < answer.size();) {
        const std::size_t next = answer.find("HTTP/1.1 ", start + 1);
        answers.push_back(answer.substr(start, next - start));
        start = next;
    }
    // Must be an ASSERT, since the checks below index up to answers[2].
    ASSERT_EQ(answers.size(), 3u) << answer;
    for (std::size_t index = 0; index < 2; ++index) {
        EXPECT_EQ(StatusLine(answers[index]), "HTTP/1.1 200 OK");
        EXPECT_NE(answers[index].find("\r\nConnection: keep-alive\r\n"), std::string::npos) << answers[index];
    }
    EXPECT_NE(answers[2].find("\r\nConnection: close\r\n"), std::string::npos) << answers[2];
    // The add was second in line, so its score in the third answer shows that the requests were
    // carried out in order.
    EXPECT_NE(answers[2].find("\r\n\r\nAnn|3\n"), std::string::npos) << answers[2];
}

TEST_F(RequestRulesHttpTest, OneAddressCannotTakeEveryConnection) {
    // The total of 10 stays out of reach, so a refusal can only come from the limit per address.
    Restart({"--max-connections-per-address", "3", "--max-connections", "10"});
    boost::asio::io_context context;
    std::vector<boost::asio::ip::tcp::socket> held;
    // These connections send nothing; being open is enough to count against the address.
    for (int index = 0; index < 3; ++index) {
        held.emplace_back(context);
        Client("127.0.0.2").Connect(held.back());
    }
    // The fourth from that address is turned away at once; another address still gets in.
    boost::asio::ip::tcp::socket fourth(context);
    Client("127.0.0.2").Connect(fourth);
    std::string answer(64, '\0');
    boost::system::error_code error;
    // The fourth connection sends no request either. The read ends at 64 bytes or when the server
    // closes, so error is not checked and count tells how much of answer is real.
    const std::size_t count = boost::asio::read(fourth, boost::asio::buffer(answer), error);
    EXPECT_EQ(answer.substr(0, count).rfind("HTTP/1.1 503", 0), 0u) << answer;
    EXPECT_EQ(Client("127.0.0.3").Get("/lb/" + readCode_ + "/pipe/").status, 200u);
    // Once the address has a connection free again, it is served.
    held.pop_back();
    // The server learns of the closed socket only some time later, so the request is repeated for
    // up to ten seconds. Being turned away may show as a 503 or as an exception, and both lead to
    // another try.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    unsigned status = 0;
    while (status != 200u && std::chrono::steady_clock::now() < deadline) {
        try {
            status = Client("127.0.0.2").Get("/lb/" + readCode_ + "/pipe/").status;
        } catch (const std::exception&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_EQ(status, 200u);
    EXPECT_NE(server_->Log().find("over max_connections_per_address (last from 127.0.0.2)"), std::string::npos)
        << server_->Log();
}

TEST_F(RequestRulesHttpTest, AnUnfinishedHeadHasAShorterDeadlineThanAnIdleConnection) {
    Restart({"--request-timeout-seconds", "1", "--keep-alive-timeout-seconds", "20"});
    boost::asio::io_context context;
    boost::asio::ip::tcp::socket idle(context), slow(context);
    Client().Connect(idle);
    Client().Connect(slow);
    const std::string read = "GET /lb/" + readCode_ + "/pipe/ HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    boost::asio::write(idle, boost::asio::buffer(read));
    boost::asio::write(slow, boost::asio::buffer(std::string("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n")));
    char buffer[4096];
    ASSERT_GT(idle.read_some(boost::asio::buffer(buffer)), 0u);
    // The slow head is cut off after its second; the idle connection waits on.
    boost::system::error_code error;
    EXPECT_EQ(slow.read_some(boost::asio::buffer(buffer), error), 0u);
    EXPECT_EQ(error, boost::asio::error::eof);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    boost::asio::write(idle, boost::asio::buffer(read));
    const std::size_t count = idle.read_some(boost::asio::buffer(buffer), error);
    EXPECT_EQ(std::string(buffer, count).rfind("HTTP/1.1 200", 0), 0u) << error.message();
}

TEST_F(RequestRulesHttpTest, ReadsSentTogetherAreAllAnsweredInTheirOrder) {
    Restart();
    // Far more requests than one read of the server takes, so that answers written at once
    // and answers that wait for the next read both occur; the last one closes.
    const std::string read = "GET /lb/" + readCode_ + "/pipe/ HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const std::string add = "GET /lb/" + writeCode_ + "/add/Ann/3 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    std::string requests;
    for (int index = 0; index < 300; ++index) requests += read + "\r\n";
    requests += add + read + "Connection: close\r\n\r\n";
    const std::string answer = Client().Raw(requests);
    std::size_t answers = 0;
    for (std::size_t at = answer.find("HTTP/1.1 200 OK\r\n"); at != std::string::npos;
         at = answer.find("HTTP/1.1 200 OK\r\n", at + 1)) {
        ++answers;
    }
    EXPECT_EQ(answers, 302u);
    // The read after the add is answered after it, and sees it.
    EXPECT_NE(answer.rfind("\r\n\r\nAnn|3\n"), std::string::npos);
    EXPECT_EQ(answer.find("Ann|3\n"), answer.rfind("Ann|3\n"));
}

TEST_F(RequestRulesHttpTest, AnIdleConnectionIsClosedAtItsKeepAliveDeadlineAndABusyOneIsNot) {
    Restart({"--keep-alive-timeout-seconds", "2"});
    boost::asio::io_context context;
    boost::asio::ip::tcp::socket idle(context), busy(context);
    Client().Connect(idle);
    Client().Connect(busy);
    // A hang would be a failure, not a stuck suite.
    const timeval bound{30, 0};
    ::setsockopt(idle.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    ::setsockopt(busy.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    const std::string read = "GET /lb/" + readCode_ + "/pipe/ HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    char buffer[4096];
    const auto ask = [&](boost::asio::ip::tcp::socket& socket) {
        boost::asio::write(socket, boost::asio::buffer(read));
        boost::system::error_code error;
        const std::size_t count = socket.read_some(boost::asio::buffer(buffer), error);
        return error ? error.message() : StatusLine(std::string(buffer, count));
    };
    ASSERT_EQ(ask(idle), "HTTP/1.1 200 OK");
    // The busy connection asks again well within the deadline, past the moment at which the
    // deadline of its first wait would have come.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
        ASSERT_EQ(ask(busy), "HTTP/1.1 200 OK");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    boost::system::error_code error;
    EXPECT_EQ(idle.read_some(boost::asio::buffer(buffer), error), 0u);
    EXPECT_EQ(error, boost::asio::error::eof);
}

TEST_F(RequestRulesHttpTest, OutOfFileDescriptorsNewcomersGet503AndTheServerRecovers) {
#if defined(__SANITIZE_ADDRESS__)
    // UndefinedBehaviorSanitizer checks a pointer's target through a pipe of its own; with every
    // descriptor taken that fails and it reports a bad object where there is none.
    GTEST_SKIP() << "the sanitizers need file descriptors of their own";
#endif
    // A low open-file limit, far below max_connections.
    launcher_ = {"/usr/bin/prlimit", "--nofile=64:64", "--"};
    // Neither connection limit may step in before the descriptors run out: the total is far above
    // the 80 connections below, and 0 lifts the one per address. launcher_ must be set before this
    // call, which hands it to the new process.
    Restart({"--max-connections", "1000", "--max-connections-per-address", "0"});
    boost::asio::io_context context;
    std::vector<boost::asio::ip::tcp::socket> held;
    // 80 connections are more than 64 descriptors can hold. Connecting still succeeds when the
    // server cannot accept, because the kernel completes the handshake and queues the connection.
    for (int index = 0; index < 80; ++index) {
        held.emplace_back(context);
        Client().Connect(held.back());
    }
    boost::asio::ip::tcp::socket newcomer(context);
    Client().Connect(newcomer);
    std::string answer(64, '\0');
    boost::system::error_code error;
    const std::size_t count = boost::asio::read(newcomer, boost::asio::buffer(answer), error);
    EXPECT_EQ(answer.substr(0, count).rfind("HTTP/1.1 503", 0), 0u) << answer;
    // Closing all the sockets lets the server get its descriptors back, which takes it a moment,
    // hence the retries.
    held.clear();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    unsigned status = 0;
    while (status != 200u && std::chrono::steady_clock::now() < deadline) {
        try {
            status = ReadBoard().status;
        } catch (const std::exception&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_EQ(status, 200u);
    const std::string log = server_->Log();
    EXPECT_NE(log.find("for want of file descriptors"), std::string::npos) << log;
    EXPECT_NE(log.find("warning: the open-file limit (64)"), std::string::npos) << log;
}

TEST_F(RequestRulesHttpTest, ForwardedAddressesCountOnlyFromTrustedProxies) {
    Restart({"--trusted-proxies", "127.0.0.1", "--rate-limit-per-second", "0.001", "--rate-limit-burst", "2"});
    const std::string read = "/lb/" + readCode_ + "/pipe/";
    const auto via = [&](const std::string& source, const std::string& header, const std::string& value) {
        return Client(source).Request("GET", read, {{header, value}}).status;
    };
    // Through the trusted proxy, each forwarded client has a bucket of its own.
    EXPECT_EQ(via("127.0.0.1", "X-Forwarded-For", "203.0.113.5"), 200u);
    EXPECT_EQ(via("127.0.0.1", "X-Forwarded-For", "198.51.100.1, 203.0.113.5"), 200u);
    EXPECT_EQ(via("127.0.0.1", "X-Forwarded-For", "203.0.113.5"), 429u);
    EXPECT_EQ(via("127.0.0.1", "X-Forwarded-For", "203.0.113.6"), 200u);
    // Forwarded is not the header this proxy sets: a client's forged one leaves it as the proxy.
    EXPECT_EQ(via("127.0.0.1", "Forwarded", "for=\"[2001:db8::7]:4711\";proto=https"), 200u);
    EXPECT_EQ(via("127.0.0.1", "Forwarded", "for=\"[2001:db8::8]:4711\";proto=https"), 200u);
    EXPECT_EQ(via("127.0.0.1", "Forwarded", "for=\"[2001:db8::9]:4711\";proto=https"), 429u);
    // Anyone else's header is ignored: 127.0.0.2 is limited as itself, whatever it claims.
    EXPECT_EQ(via("127.0.0.2", "X-Forwarded-For", "192.0.2.1"), 200u);
    EXPECT_EQ(via("127.0.0.2", "X-Forwarded-For", "192.0.2.2"), 200u);
    EXPECT_EQ(via("127.0.0.2", "X-Forwarded-For", "192.0.2.3"), 429u);
    EXPECT_EQ(server_->Stop(), 0);
    const std::string log = server_->Log();
    for (const std::string address : {"203.0.113.5 GET", "203.0.113.6 GET", "127.0.0.1 GET", "127.0.0.2 GET"}) {
        EXPECT_NE(log.find(address), std::string::npos) << address << "\n" << log;
    }
    EXPECT_EQ(log.find("192.0.2."), std::string::npos) << log;
    EXPECT_EQ(log.find("2001:db8::"), std::string::npos) << log;

    // A proxy that sets Forwarded is named so, and then X-Forwarded-For is the forgery.
    Restart({"--trusted-proxies", "127.0.0.1", "--proxy-header", "Forwarded", "--rate-limit-per-second", "0.001",
             "--rate-limit-burst", "1"});
    EXPECT_EQ(via("127.0.0.1", "Forwarded", "for=198.51.100.1"), 200u);
    EXPECT_EQ(via("127.0.0.1", "Forwarded", "for=198.51.100.2"), 200u);
    EXPECT_EQ(via("127.0.0.1", "X-Forwarded-For", "198.51.100.3"), 200u);  // the proxy's own bucket
    EXPECT_EQ(via("127.0.0.1", "X-Forwarded-For", "198.51.100.4"), 429u);
}

TEST_F(RequestRulesHttpTest, AddsFromOtherSitesAreRefused) {
    Restart({"--allowed-origins", "https://chompstop.example", "--allowed-hosts", "board.example"});
    const std::string target = "/lb/" + writeCode_ + "/add/";
    using Headers = std::vector<std::pair<std::string, std::string>>;
    const std::string browser = "Mozilla/5.0 (X11; Linux x86_64) Chrome/126.0 Safari/537.36";
    const auto addWith = [&](const std::string& name, const Headers& headers) {
        return Client().Request("GET", target + name + "/1", headers);
    };
    EXPECT_EQ(addWith("evil", {{"Origin", "https://evil.example"}}).status, 403u);
    EXPECT_EQ(addWith("sandboxed", {{"Origin", "null"}}).status, 403u);
    EXPECT_EQ(addWith("lookalike", {{"Origin", "http://127.0.0.1.evil.example"}}).status, 403u);
    // An image tag or a no-cors fetch: the browser says cross-site and names no origin.
    const HttpAnswer image = addWith("image", {{"Sec-Fetch-Site", "cross-site"}, {"User-Agent", browser}});
    EXPECT_EQ(image.status, 403u);
    EXPECT_EQ(image.body, "Forbidden: adds are not taken from this site\n");
    EXPECT_EQ(addWith("port", {{"Sec-Fetch-Site", "same-site"}, {"User-Agent", browser}}).status, 403u);
    // A browser without fetch metadata that withholds the Referer could be any page.
    const HttpAnswer unnamed = addWith("unnamed", {{"User-Agent", browser}});
    EXPECT_EQ(unnamed.status, 403u);
    EXPECT_NE(unnamed.body.find("did not say which page"), std::string::npos) << unnamed.body;
    EXPECT_EQ(Client().Request("GET", "/lb/" + writeCode_ + "/ticket/", {{"Sec-Fetch-Site", "cross-site"}}).status,
              403u);
    // A name pointed at the service that it was not told of (DNS rebinding) gets nothing at all.
    const HttpAnswer rebound = addWith("rebound", {{"Host", "rebind.example:8080"}, {"Origin", "http://rebind.example:8080"}});
    EXPECT_EQ(rebound.status, 421u);
    EXPECT_EQ(Client().Request("GET", "/lb/" + readCode_ + "/pipe/", {{"Host", "rebind.example"}}).status, 421u);

    EXPECT_EQ(addWith("own", {{"Origin", "http://127.0.0.1"}}).status, 200u);  // the client addressed Host 127.0.0.1
    EXPECT_EQ(addWith("listed", {{"Origin", "https://chompstop.example"}}).status, 200u);
    EXPECT_EQ(addWith("fetched", {{"Sec-Fetch-Site", "same-origin"}, {"User-Agent", browser}}).status, 200u);
    EXPECT_EQ(addWith("referred", {{"User-Agent", browser}, {"Referer", "http://127.0.0.1/index.html"}}).status, 200u);
    EXPECT_EQ(addWith("named", {{"Host", "board.example"}, {"Origin", "https://board.example"}}).status, 200u);
    EXPECT_EQ(Add("plain", "1").status, 200u);  // no headers at all: the desktop game
    EXPECT_EQ(Client().Request("GET", "/lb/" + readCode_ + "/pipe/", {{"Origin", "https://evil.example"}}).status, 200u);
    EXPECT_EQ(BoardLines(), (std::vector<std::pair<std::string, std::string>>{
                                {"own", "1"}, {"listed", "1"}, {"fetched", "1"}, {"referred", "1"}, {"named", "1"},
                                {"plain", "1"}}));
}

TEST_F(RequestRulesHttpTest, TheAccessLogKeepsEveryLineFromEveryThread) {
    Restart({"--threads", "4"});
    std::vector<std::thread> readers;
    for (int thread = 0; thread < 4; ++thread) {
        readers.emplace_back([&] {
            for (int index = 0; index < 25; ++index) ReadBoard();
        });
    }
    // The readers must be finished before Stop, or their last requests would meet a server that is
    // gone.
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(server_->Stop(), 0);
    const std::string log = server_->Log();
    std::size_t lines = 0;
    // The literal "<code>" is part of the check: the log must show this in place of the read code
    // from the path.
    for (auto found = log.find("127.0.0.1 GET /lb/<code>/pipe/ 200 0 "); found != std::string::npos;
         found = log.find("127.0.0.1 GET /lb/<code>/pipe/ 200 0 ", found + 1)) {
        ++lines;
    }
    // 4 threads with 25 reads each make 100 lines; a lost or interleaved line lowers the count.
    EXPECT_EQ(lines, 100u);
    EXPECT_LT(log.find("127.0.0.1 GET /lb/<code>/pipe/"), log.find("stopped"));
}

}  // namespace
}  // namespace chompstop::server::testing
