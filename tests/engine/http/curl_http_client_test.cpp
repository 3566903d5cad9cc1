#include "engine/http/curl_http_client.h"

#include <gtest/gtest.h>

#include <chrono>

#include "support/local_http_server.h"

namespace {

using namespace std::chrono_literals;
using testing_support::LocalHttpServer;

// Polls as a frame loop would, waiting briefly on the network between polls, until the request
// is done or a generous bound has passed.
bool PollUntilDone(engine::CurlHttpClient& client, const engine::HttpRequest& request) {
    // 2000 rounds of 5 ms bound the waiting at about ten seconds, so a request that never
    // completes fails the test instead of hanging it.
    for (int frame = 0; frame < 2000 && !request.IsDone(); ++frame) {
        client.Poll();
        if (!request.IsDone()) client.WaitForActivity(5ms);
    }
    return request.IsDone();
}

TEST(HttpClientEscape, KeepsAnEscapedNameToOnePathSegment) {
    struct Case {
        const char* text;
        const char* escaped;
    };
    // A slash, question mark or hash would end the segment, so they are escaped. So are names made
    // only of dots, which a path reads as "here" or "one level up", while the dot in "a.b" stays.
    // Text outside ASCII is escaped byte by byte.
    const Case cases[] = {
        {"N/A", "N%2FA"},   {"Bob", "Bob"},      {"a b", "a%20b"},  {"-._~", "-._~"},  {"%", "%25"},
        {"a?b#c", "a%3Fb%23c"}, {"..", "%2E%2E"}, {".", "%2E"},      {"a.b", "a.b"},    {"\xC3\xA6", "%C3%A6"},
        {"", ""},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(engine::HttpClient::EscapePathSegment(testCase.text), testCase.escaped) << testCase.text;
}

TEST(CurlHttpClient, GetsTheAnswerOfALocalServer) {
    LocalHttpServer server([](const std::string& target) {
        return LocalHttpServer::Reply{200, "asked for " + target};
    });
    engine::CurlHttpClient client;
    auto request = client.Get(server.Origin() + "/lb/code/pipe/");
    EXPECT_FALSE(request->IsDone()) << "nothing completes before a poll";
    ASSERT_TRUE(PollUntilDone(client, *request));
    EXPECT_EQ(request->Error(), "");
    EXPECT_EQ(request->StatusCode(), 200);
    EXPECT_EQ(request->ResponseText(), "asked for /lb/code/pipe/");
}

TEST(CurlHttpClient, AnHttpErrorStatusIsAFailure) {
    LocalHttpServer server([](const std::string&) { return LocalHttpServer::Reply{404, "Not Found\n"}; });
    engine::CurlHttpClient client;
    auto request = client.Get(server.Origin() + "/missing");
    ASSERT_TRUE(PollUntilDone(client, *request));
    EXPECT_EQ(request->Error(), "HTTP error 404");
    EXPECT_EQ(request->StatusCode(), 404);
    EXPECT_EQ(request->ResponseText(), "Not Found\n") << "the server's reason is kept";
}

// A body of every byte value, larger than curl sends in one piece, arrives exactly.
TEST(CurlHttpClient, PostsABinaryBodyWithItsType) {
    LocalHttpServer server([](const std::string&) { return LocalHttpServer::Reply{200, "OK\n"}; });
    engine::CurlHttpClient client;
    std::string body;
    // 7 is odd, so any 256 neighbouring indexes give each byte value once, zero bytes included. A
    // body treated as a C string would be cut at its first byte.
    for (int index = 0; index < 70000; ++index) body += static_cast<char>(index * 7 % 256);
    auto request = client.Post(server.Origin() + "/lb/code/replay/Ann?round=abcdefgh", body, "application/octet-stream");
    ASSERT_TRUE(PollUntilDone(client, *request));
    EXPECT_EQ(request->Error(), "");
    EXPECT_EQ(request->ResponseText(), "OK\n");
    ASSERT_EQ(server.Requests().size(), 1u);
    const LocalHttpServer::Received received = server.Requests()[0];
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.target, "/lb/code/replay/Ann?round=abcdefgh");
    EXPECT_EQ(received.contentType, "application/octet-stream");
    // Compared inside EXPECT_TRUE so that a failure prints two lengths rather than 70000 binary
    // bytes twice.
    EXPECT_TRUE(received.body == body) << "the body arrived with " << received.body.size() << " of " << body.size() << " bytes";
}

TEST(CurlHttpClient, AClosedPortFailsWithAnErrorText) {
    int port = 0;
    {
        LocalHttpServer gone([](const std::string&) { return LocalHttpServer::Reply{}; });
        // The number is kept while the server goes out of scope, which leaves a port that was
        // valid a moment ago and has no listener now.
        port = gone.Port();
    }
    engine::CurlHttpClient client;
    auto request = client.Get("http://127.0.0.1:" + std::to_string(port) + "/");
    ASSERT_TRUE(PollUntilDone(client, *request));
    EXPECT_NE(request->Error(), "");
}

TEST(CurlHttpClient, AServerThatNeverAnswersEndsInATimeOut) {
    LocalHttpServer silent([](const std::string&) { return LocalHttpServer::NoAnswer(); });
    engine::CurlHttpClient client({.timeout = 300ms, .connectTimeout = 300ms, .certificateAuthorities = {}});
    auto request = client.Get(silent.Origin() + "/slow");
    ASSERT_TRUE(PollUntilDone(client, *request));
    EXPECT_NE(request->Error(), "");
    EXPECT_EQ(request->ResponseText(), "");
}

TEST(CurlHttpClient, OnlyWebAddressesAreFetched) {
    engine::CurlHttpClient client;
    // curl itself can read local files, so the client has to refuse this scheme; the request must
    // end with an error and no content.
    auto request = client.Get("file:///etc/hostname");
    ASSERT_TRUE(PollUntilDone(client, *request));
    EXPECT_NE(request->Error(), "");
    EXPECT_EQ(request->ResponseText(), "");
}

TEST(CurlHttpClient, ARequestNobodyHoldsIsAbandonedAtTheNextPoll) {
    LocalHttpServer silent([](const std::string&) { return LocalHttpServer::NoAnswer(); });
    engine::CurlHttpClient client;
    auto request = client.Get(silent.Origin() + "/abandoned");
    // The first poll puts the transfer in flight, so that there is something to abandon.
    client.Poll();
    EXPECT_EQ(client.TransfersInFlight(), 1u);
    // Gives up the last hold on the request. The client's count drops at the next poll, not here.
    request.reset();
    client.Poll();
    EXPECT_EQ(client.TransfersInFlight(), 0u);
}

}  // namespace
