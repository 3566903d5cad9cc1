// The web build's files at "/", served as a static host does (caching, revalidation, brotli or
// gzip copies), and nothing outside the --web directory or hidden inside it.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "server_fixture.h"

namespace chompstop::server::testing {
namespace {

// The value of a header in a raw answer, or nothing when the answer lacks it.
std::optional<std::string> HeaderOf(const std::string& answer, const std::string& name) {
    // The search stops at the blank line, so text in a body is never taken for a header. An answer
    // without a blank line is searched whole.
    const std::string head = answer.substr(0, answer.find("\r\n\r\n"));
    // The line break before the name ties the match to the start of a header line: asking for
    // "Tag" does not find "ETag". Case and the single space after the colon must match exactly.
    const std::string wanted = "\r\n" + name + ": ";
    const auto at = head.find(wanted);
    if (at == std::string::npos) return std::nullopt;
    const auto start = at + wanted.size();
    // The last header has no line break after it, because the cut above removed it. The find then
    // gives npos, and substr clamps the huge count to the end of the text.
    return head.substr(start, head.find("\r\n", start) - start);
}

// In "HTTP/1.1 200 OK" the version and its space fill positions 0 to 8, so the code is the three
// characters from 9. An answer too short to hold it gives 0, which fails a comparison instead of
// throwing.
unsigned StatusOf(const std::string& answer) { return answer.size() > 12 ? std::stoul(answer.substr(9, 3)) : 0; }

class StaticFilesHttpTest : public ServerFixture {
protected:
    // Builds the whole tree before Restart passes it to the server. Each stream is a temporary
    // that closes at the end of its statement, so the contents are on disk by then.
    void SetUp() override {
        const auto web = directory_.Path() / "web";
        std::filesystem::create_directories(web / "assets");
        std::ofstream(web / "index.html") << "<!doctype html><title>Chomp Stop</title>";
        // The size and the repeated letter make the plain file easy to tell from its short gzip
        // copy, by length or by ending. There is no brotli copy of this file.
        std::ofstream(web / "assets" / "game.wasm") << std::string(70000, 'w');
        // Stands for the gzip copy the web build writes beside each file.
        std::ofstream(web / "assets" / "game.wasm.gz") << "compressed bytes";
        // Lies beside the web directory, not in it. The word "outside" is what the tests look for
        // in answers that must not carry it.
        std::ofstream(directory_.Path() / "secret.txt") << "outside";
        // The link's own path is inside the web directory, so a check on the text of the path
        // alone would let it through. Only resolving the link shows that it leads out.
        std::filesystem::create_symlink(directory_.Path() / "secret.txt", web / "escape.txt");
        // What the web build writes: a content-hashed program with both compressed copies.
        std::ofstream(web / "chompstop.0123456789abcdef.js") << "program";
        // The three forms hold different text, so a body tells which one was sent. The contents
        // need not be real compressed data, as nothing here unpacks them.
        std::ofstream(web / "chompstop.0123456789abcdef.js.br") << "brotli bytes";
        std::ofstream(web / "chompstop.0123456789abcdef.js.gz") << "gzip bytes";
        std::ofstream(web / ".env") << "hidden";
        std::filesystem::create_directories(web / ".git");
        std::ofstream(web / ".git" / "config") << "hidden";
        std::ofstream(web / "assets" / ".hidden.txt") << "hidden";
        Restart({"--web", web.string()});
    }
};

TEST_F(StaticFilesHttpTest, ServesFilesWithTheirTypes) {
    const HttpAnswer index = Client().Get("/");
    EXPECT_EQ(index.status, 200u);
    EXPECT_EQ(index.body, "<!doctype html><title>Chomp Stop</title>");
    EXPECT_EQ(index.contentType, "text/html; charset=utf-8");
    // The query is not part of the file name, so this must find the same file as "/".
    EXPECT_EQ(Client().Get("/index.html?v=3").body, index.body);

    const HttpAnswer wasm = Client().Get("/assets/game.wasm");
    EXPECT_EQ(wasm.status, 200u);
    EXPECT_EQ(wasm.body.size(), 70000u);
    EXPECT_EQ(wasm.contentType, "application/wasm");

    // HEAD announces the length GET would send, 70000, while the body stays empty.
    const HttpAnswer head = Client().Request("HEAD", "/assets/game.wasm");
    EXPECT_EQ(head.status, 200u);
    EXPECT_EQ(head.contentLength, "70000");
    EXPECT_EQ(head.body, "");
}

TEST_F(StaticFilesHttpTest, ACompressedCopyGoesToClientsThatTakeGzip) {
    const auto ask = [&](const std::string& acceptEncoding) {
        return Client().Raw("GET /assets/game.wasm HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                            (acceptEncoding.empty() ? std::string() : "Accept-Encoding: " + acceptEncoding + "\r\n") +
                            "\r\n");
    };
    for (const std::string accepted : {"gzip", "br, gzip;q=0.8", "deflate , gzip"}) {
        const std::string answer = ask(accepted);
        EXPECT_NE(answer.find("Content-Encoding: gzip"), std::string::npos) << accepted;
        EXPECT_NE(answer.find("Content-Type: application/wasm"), std::string::npos) << accepted;
        EXPECT_TRUE(answer.ends_with("\r\n\r\ncompressed bytes")) << accepted;
    }
    for (const std::string refused : {"", "br", "gzip;q=0", "x-gzip"}) {
        const std::string answer = ask(refused);
        EXPECT_EQ(answer.find("Content-Encoding"), std::string::npos) << refused;
        EXPECT_NE(answer.find("Vary: Accept-Encoding"), std::string::npos) << refused;
        EXPECT_TRUE(answer.ends_with(std::string(70000, 'w'))) << refused;
    }
    // A file without a compressed copy goes as it is.
    const std::string index = Client().Raw("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nAccept-Encoding: gzip\r\n\r\n");
    EXPECT_EQ(index.find("Content-Encoding"), std::string::npos);
    EXPECT_TRUE(index.ends_with("<title>Chomp Stop</title>"));
}

TEST_F(StaticFilesHttpTest, NothingOutsideTheWebDirectoryIsReachable) {
    // The targets climb out with plain, percent-encoded and backslashed dots, follow the link, or
    // hide a zero byte that would cut a C string down to "/index.html". A file that is simply
    // missing is among them, so refusals carry the same status as absence.
    const std::vector<std::string> targets = {
        "/../secret.txt", "/%2e%2e/secret.txt", "/assets/..%2f..%2fsecret.txt", "/assets/%2E%2E/%2E%2E/secret.txt",
        "/escape.txt",    "/missing.html",      "/index.html%00.txt",           "/assets/..\\..\\secret.txt",
    };
    for (const std::string& target : targets) {
        const HttpAnswer answer = Client().Get(target);
        EXPECT_EQ(answer.status, 404u) << target;
        EXPECT_EQ(answer.body.find("outside"), std::string::npos) << target;
    }
    // The file exists, so the refusal is about the method: 405, not 404.
    EXPECT_EQ(Client().Request("POST", "/index.html").status, 405u);
}

TEST_F(StaticFilesHttpTest, HashedNamesAreKeptForAYearAndThePageIsRevalidated) {
    const auto ask = [&](const std::string& target, const std::string& extra = "") {
        return Client().Raw("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extra + "\r\n");
    };
    EXPECT_EQ(HeaderOf(ask("/chompstop.0123456789abcdef.js"), "Cache-Control"), "public, max-age=31536000, immutable");
    for (const std::string target : {"/", "/index.html", "/assets/game.wasm"}) {
        const std::string answer = ask(target);
        EXPECT_EQ(HeaderOf(answer, "Cache-Control"), "no-cache") << target;
        const auto tag = HeaderOf(answer, "ETag");
        const auto modified = HeaderOf(answer, "Last-Modified");
        ASSERT_TRUE(tag && modified) << target;
        EXPECT_TRUE(tag->starts_with('"') && tag->ends_with('"')) << *tag;
        EXPECT_TRUE(modified->ends_with(" GMT")) << *modified;

        // Revalidation: a tag the client holds, in any of the forms the header allows, or the date.
        const std::vector<std::string> revalidations = {"If-None-Match: " + *tag, "If-None-Match: W/" + *tag,
                                                        "If-None-Match: \"other\", " + *tag, "If-None-Match: *",
                                                        "If-Modified-Since: " + *modified};
        for (const std::string& condition : revalidations) {
            const std::string revalidated = ask(target, condition + "\r\n");
            EXPECT_EQ(StatusOf(revalidated), 304u) << target << " " << condition;
            EXPECT_EQ(HeaderOf(revalidated, "ETag"), tag) << condition;
            EXPECT_EQ(HeaderOf(revalidated, "Cache-Control"), "no-cache") << condition;
            EXPECT_TRUE(revalidated.ends_with("\r\n\r\n")) << "a 304 has no body: " << revalidated;
            EXPECT_EQ(HeaderOf(revalidated, "Content-Length"), std::nullopt) << revalidated;
        }
        // A changed tag wins over an unchanged date; an older date, or one that cannot be read, gets the file.
        const std::vector<std::string> fullAnswers = {"If-None-Match: \"other\"\r\nIf-Modified-Since: " + *modified,
                                                       "If-Modified-Since: Sun, 06 Nov 1994 08:49:37 GMT",
                                                       "If-Modified-Since: yesterday"};
        for (const std::string& condition : fullAnswers) {
            EXPECT_EQ(StatusOf(ask(target, condition + "\r\n")), 200u) << target << " " << condition;
        }
    }
    // A file that changes gets a new tag.
    const std::string before = *HeaderOf(ask("/index.html"), "ETag");
    std::ofstream(directory_.Path() / "web" / "index.html") << "<!doctype html><title>Chomp Stop 2</title>";
    const std::string after = ask("/index.html", "If-None-Match: " + before + "\r\n");
    EXPECT_EQ(StatusOf(after), 200u);
    EXPECT_NE(HeaderOf(after, "ETag"), before);
}

TEST_F(StaticFilesHttpTest, BrotliOrGzipGoesByWhatTheClientTakes) {
    const std::string target = "/chompstop.0123456789abcdef.js";
    const auto ask = [&](const std::string& acceptEncoding) {
        return Client().Raw("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nAccept-Encoding: " +
                            acceptEncoding + "\r\n\r\n");
    };
    const std::string brotli = ask("gzip, deflate, br");
    EXPECT_EQ(HeaderOf(brotli, "Content-Encoding"), "br");
    EXPECT_TRUE(brotli.ends_with("\r\n\r\nbrotli bytes"));
    const std::string gzip = ask("GZIP;q=0.9, br;q=0");
    EXPECT_EQ(HeaderOf(gzip, "Content-Encoding"), "gzip");
    EXPECT_TRUE(gzip.ends_with("\r\n\r\ngzip bytes"));
    const std::string plain = ask("identity");
    EXPECT_EQ(HeaderOf(plain, "Content-Encoding"), std::nullopt);
    EXPECT_TRUE(plain.ends_with("\r\n\r\nprogram"));
    for (const std::string* answer : {&brotli, &gzip, &plain}) {
        EXPECT_EQ(HeaderOf(*answer, "Vary"), "Accept-Encoding");
        EXPECT_EQ(HeaderOf(*answer, "Content-Type"), "text/javascript; charset=utf-8");
    }
    // Each form has a tag of its own, so a tag of one form does not revalidate another.
    EXPECT_NE(HeaderOf(brotli, "ETag"), HeaderOf(gzip, "ETag"));
    EXPECT_NE(HeaderOf(gzip, "ETag"), HeaderOf(plain, "ETag"));
    const std::string crossed = Client().Raw("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                                             "Accept-Encoding: gzip\r\nIf-None-Match: " + *HeaderOf(brotli, "ETag") +
                                             "\r\n\r\n");
    EXPECT_EQ(StatusOf(crossed), 200u);
    EXPECT_TRUE(crossed.ends_with("gzip bytes"));
}

TEST_F(StaticFilesHttpTest, EveryReplyForbidsTypeSniffing) {
    const std::vector<std::string> requests = {
        "GET / HTTP/1.1", "GET /chompstop.0123456789abcdef.js HTTP/1.1", "GET /missing.js HTTP/1.1",
        "POST /index.html HTTP/1.1", "GET /lb/" + readCode_ + "/pipe/ HTTP/1.1",
        "GET /lb/" + readCode_ + "/pipe/ HTTP/1.0", "GET /lb/" + writeCode_ + "/add/Ann/x HTTP/1.1",
    };
    for (const std::string& requestLine : requests) {
        const std::string answer = Client().Raw(requestLine + "\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(HeaderOf(answer, "X-Content-Type-Options"), "nosniff") << requestLine;
    }
    const std::string unreadable = Client().Raw("NOT HTTP AT ALL\r\n\r\n");
    EXPECT_EQ(HeaderOf(unreadable, "X-Content-Type-Options"), "nosniff") << unreadable;
}

TEST_F(StaticFilesHttpTest, DotfilesAreNeverServed) {
    // The %2e forms are the same dots percent-encoded, so they catch a check made before decoding.
    // Both hidden files and files inside hidden directories are asked for.
    for (const std::string target : {"/.env", "/.git/config", "/.git/", "/assets/.hidden.txt", "/%2eenv",
                                     "/%2Egit/config", "/assets/%2ehidden.txt", "/.well-known/x"}) {
        const HttpAnswer answer = Client().Get(target);
        EXPECT_EQ(answer.status, 404u) << target;
        // One target contains the word itself, so an error page that echoed "/assets/.hidden.txt"
        // would fail here too.
        EXPECT_EQ(answer.body.find("hidden"), std::string::npos) << target;
    }
}

}  // namespace
}  // namespace chompstop::server::testing
