// Which form of a file goes to which Accept-Encoding header, and which names are content-hashed.
#include <gtest/gtest.h>

#include "static_files.h"

namespace chompstop::server {
namespace {

using Encoding = StaticFiles::Encoding;

struct EncodingCase {
    const char* acceptEncoding;
    Encoding bothOnOffer;  // a brotli and a gzip copy lie beside the file
    Encoding gzipOnly;     // only a gzip copy does
};

TEST(StaticFilesTest, ChoosesTheFormTheClientWeighsHighest) {
    const EncodingCase cases[] = {
        {"", Encoding::Identity, Encoding::Identity},
        {"gzip", Encoding::Gzip, Encoding::Gzip},
        {"br", Encoding::Brotli, Encoding::Identity},
        {"gzip, deflate, br", Encoding::Brotli, Encoding::Gzip},  // what browsers send
        {"gzip, deflate, br, zstd", Encoding::Brotli, Encoding::Gzip},
        {"BR, GZip", Encoding::Brotli, Encoding::Gzip},           // names are case-insensitive
        {"br;Q=0.5, gzip;q=0.8", Encoding::Gzip, Encoding::Gzip},
        {"br;q=0.8, gzip;q=0.8", Encoding::Brotli, Encoding::Gzip},  // brotli wins a tie
        {"gzip;q=1, br;q=0.999", Encoding::Gzip, Encoding::Gzip},
        {"br;q=0, gzip", Encoding::Gzip, Encoding::Gzip},
        {"br, gzip;q=0", Encoding::Brotli, Encoding::Identity},
        {"gzip;q=0.000", Encoding::Identity, Encoding::Identity},
        {"gzip;q=0.001", Encoding::Gzip, Encoding::Gzip},
        {"gzip;q=1.", Encoding::Gzip, Encoding::Gzip},
        {" \tbr ; q=0.9 ,gzip;q=0.1", Encoding::Brotli, Encoding::Gzip},
        {"*", Encoding::Brotli, Encoding::Gzip},
        {"*;q=0.5, gzip", Encoding::Gzip, Encoding::Gzip},
        {"br;q=0.2, *;q=0.5", Encoding::Gzip, Encoding::Gzip},
        {"identity;q=1, br;q=0.5", Encoding::Identity, Encoding::Identity},
        {"identity;q=0.1, br;q=0.5", Encoding::Brotli, Encoding::Identity},
        {"*;q=0", Encoding::Identity, Encoding::Identity},       // refuses everything: sent as it is
        {"x-gzip, deflate, compress", Encoding::Identity, Encoding::Identity},
        {"gzip;q=abc", Encoding::Identity, Encoding::Identity},  // unreadable entries say nothing
        {"gzip;q=1.5", Encoding::Identity, Encoding::Identity},
        {"gzip;q=0.5000", Encoding::Identity, Encoding::Identity},
        {"gzip;level=9", Encoding::Identity, Encoding::Identity},
        {"brotli, gzipped", Encoding::Identity, Encoding::Identity},
        {",,br,,", Encoding::Brotli, Encoding::Identity},
    };
    for (const EncodingCase& c : cases) {
        EXPECT_EQ(StaticFiles::PreferredEncoding(c.acceptEncoding, true, true), c.bothOnOffer) << c.acceptEncoding;
        EXPECT_EQ(StaticFiles::PreferredEncoding(c.acceptEncoding, false, true), c.gzipOnly) << c.acceptEncoding;
        EXPECT_EQ(StaticFiles::PreferredEncoding(c.acceptEncoding, false, false), Encoding::Identity)
            << c.acceptEncoding;
    }
}

TEST(StaticFilesTest, KnowsContentHashedNames) {
    const std::pair<const char*, bool> cases[] = {
        {"chompstop.0123456789abcdef.wasm", true},
        {"page.deadbeef.css", true},
        {"icon-192.a1b2c3d4e5f60718.png", true},
        {"index.html", false},
        {"sw.js", false},
        {"manifest.webmanifest", false},
        {"page.deadbee.css", false},       // seven digits
        {"page.DEADBEEF.css", false},      // the build writes lowercase
        {"page.deadbeefx.css", false},
        {"deadbeefcafe.js", false},        // a hash needs a name before it
        {".0123456789abcdef.js", false},
        {"chompstop.0123456789abcdef", false},  // and an extension after it
    };
    for (const auto& [name, hashed] : cases) EXPECT_EQ(StaticFiles::IsContentHashed(name), hashed) << name;
}

}  // namespace
}  // namespace chompstop::server
