// The web build's files at "/", and nothing outside the --web directory.
#include <gtest/gtest.h>

#include <fstream>

#include "server_fixture.h"

namespace chompstop::server::testing {
namespace {

class StaticFilesHttpTest : public ServerFixture {
protected:
    void SetUp() override {
        const auto web = directory_.path() / "web";
        std::filesystem::create_directories(web / "assets");
        std::ofstream(web / "index.html") << "<!doctype html><title>Chomp Stop</title>";
        std::ofstream(web / "assets" / "game.wasm") << std::string(70000, 'w');
        // Stands for the gzip copy the web build writes beside each file.
        std::ofstream(web / "assets" / "game.wasm.gz") << "compressed bytes";
        std::ofstream(directory_.path() / "secret.txt") << "outside";
        std::filesystem::create_symlink(directory_.path() / "secret.txt", web / "escape.txt");
        restart({"--web", web.string()});
    }
};

TEST_F(StaticFilesHttpTest, ServesFilesWithTheirTypes) {
    const HttpAnswer index = client().get("/");
    EXPECT_EQ(index.status, 200u);
    EXPECT_EQ(index.body, "<!doctype html><title>Chomp Stop</title>");
    EXPECT_EQ(index.content_type, "text/html; charset=utf-8");
    EXPECT_EQ(client().get("/index.html?v=3").body, index.body);

    const HttpAnswer wasm = client().get("/assets/game.wasm");
    EXPECT_EQ(wasm.status, 200u);
    EXPECT_EQ(wasm.body.size(), 70000u);
    EXPECT_EQ(wasm.content_type, "application/wasm");

    const HttpAnswer head = client().request("HEAD", "/assets/game.wasm");
    EXPECT_EQ(head.status, 200u);
    EXPECT_EQ(head.content_length, "70000");
    EXPECT_EQ(head.body, "");
}

TEST_F(StaticFilesHttpTest, ACompressedCopyGoesToClientsThatTakeGzip) {
    const auto ask = [&](const std::string& acceptEncoding) {
        return client().raw("GET /assets/game.wasm HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" +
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
    const std::string index = client().raw("GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\nAccept-Encoding: gzip\r\n\r\n");
    EXPECT_EQ(index.find("Content-Encoding"), std::string::npos);
    EXPECT_TRUE(index.ends_with("<title>Chomp Stop</title>"));
}

TEST_F(StaticFilesHttpTest, NothingOutsideTheWebDirectoryIsReachable) {
    const std::vector<std::string> targets = {
        "/../secret.txt", "/%2e%2e/secret.txt", "/assets/..%2f..%2fsecret.txt", "/assets/%2E%2E/%2E%2E/secret.txt",
        "/escape.txt",    "/missing.html",      "/index.html%00.txt",           "/assets/..\\..\\secret.txt",
    };
    for (const std::string& target : targets) {
        const HttpAnswer answer = client().get(target);
        EXPECT_EQ(answer.status, 404u) << target;
        EXPECT_EQ(answer.body.find("outside"), std::string::npos) << target;
    }
    EXPECT_EQ(client().request("POST", "/index.html").status, 405u);
}

}  // namespace
}  // namespace chompstop::server::testing
