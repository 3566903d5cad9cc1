#pragma once

#include <boost/asio/ip/address.hpp>
#include <boost/beast/http/fields.hpp>

#include <string>
#include <vector>

namespace chompstop::server {

// Who sent a request, for the rate limit and the log. Normally the peer of the connection; when
// the peer is one of the trusted proxies, the address its forwarding header names. Only a
// trusted proxy's word counts: each hop is believed only if the hop after it is trusted, so a
// client cannot pose as someone else by sending the header itself. Only the one header the
// proxies are known to set is read: a proxy that passes the other one through untouched would
// otherwise let a client write its own address into it.
class ClientAddress {
public:
    enum class ProxyHeader { XForwardedFor, Forwarded };

    explicit ClientAddress(const std::vector<std::string>& trustedProxies,
                           ProxyHeader header = ProxyHeader::XForwardedFor);

    bool HasTrustedProxies() const { return !trusted_.empty(); }
    bool Trusts(const boost::asio::ip::address& address) const;

    // The peer, or the nearest forwarded address that is not itself a trusted proxy, read from
    // the proxies' header (`X-Forwarded-For`, or the for= parameters of `Forwarded`); an entry
    // that is not an IP address ends the walk at the last believable hop.
    std::string Of(const boost::asio::ip::address& peer, const boost::beast::http::fields& headers) const;

    // IPv4 peers of an IPv6 socket arrive as ::ffff:a.b.c.d; they are compared as IPv4.
    static boost::asio::ip::address Plain(const boost::asio::ip::address& address);

private:
    std::vector<boost::asio::ip::address> trusted_;
    ProxyHeader header_;
};

}  // namespace chompstop::server
