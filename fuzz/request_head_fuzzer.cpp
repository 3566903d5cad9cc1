// Request heads as any client on the network may send them: Beast's parser, then the service's
// own rules for heads, forwarding headers and Origin.
#include <boost/asio/ip/address.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/http.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "client_address.h"
#include "fuzz/fuzz_check.h"
#include "host_policy.h"
#include "origin_policy.h"
#include "request_head.h"

namespace {

namespace server = chompstop::server;
namespace http = boost::beast::http;

bool StartsWithScheme(std::string_view target) {
    std::string lowered(target.substr(0, 8));
    for (char& character : lowered) character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    return lowered.rfind("http://", 0) == 0 || lowered.rfind("https://", 0) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    http::request_parser<http::empty_body> parser;
    parser.header_limit(8192);
    parser.body_limit(0);
    boost::beast::error_code error;
    parser.put(boost::asio::buffer(data, size), error);
    if (error || !parser.is_header_done()) return 0;
    const auto& request = parser.get();

    const server::RequestHead head(request);
    if (head.Problem().empty()) {
        // Nothing that could carry a smuggled request gets through, and routing sees a path.
        FUZZ_CHECK(request.find(http::field::transfer_encoding) == request.end());
        FUZZ_CHECK(!StartsWithScheme(head.Target()));
        if (request.version() >= 11) FUZZ_CHECK(request.count(http::field::host) == 1);
    }

    // Whatever the headers say, the client is a well-formed address, and only a trusted peer's
    // headers can change it.
    static const server::ClientAddress addresses({"127.0.0.1", "::1"});
    const std::string believed = addresses.Of(boost::asio::ip::make_address("127.0.0.1"), request);
    boost::system::error_code addressError;
    boost::asio::ip::make_address(believed, addressError);
    FUZZ_CHECK(!addressError);
    FUZZ_CHECK(addresses.Of(boost::asio::ip::make_address("192.0.2.1"), request) == "192.0.2.1");

    static const server::OriginPolicy policy({"https://chompstop.example"});
    const auto header = [&](auto field) -> std::optional<std::string_view> {
        const auto found = request.find(field);
        if (found == request.end()) return std::nullopt;
        return found->value();
    };
    server::OriginPolicy::Signals page;
    page.origin = header(http::field::origin);
    page.referer = header(http::field::referer);
    page.userAgent = header(http::field::user_agent);
    page.fetchSite = header("Sec-Fetch-Site");
    const bool taken = policy.Refusal(page, head.Host()).empty();
    // A program that is no browser, sending none of these, is always taken; a browser's word
    // that another site's page sent the request, naming no origin, never is.
    const bool browser = page.userAgent && page.userAgent->substr(0, 8) == "Mozilla/";
    if (!page.origin && !page.fetchSite && !browser) FUZZ_CHECK(taken);
    if (!page.origin && page.fetchSite == std::optional<std::string_view>("cross-site")) FUZZ_CHECK(!taken);

    // Any host the head holds is judged without fault; an IP address is always the service's own.
    static const server::HostPolicy hosts({"chompstop.example"});
    const bool served = hosts.Allows(head.Host());
    if (head.Host() == "127.0.0.1") FUZZ_CHECK(served);
    return 0;
}
