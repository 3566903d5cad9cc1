#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace chompstop::server {

// Which host names the service answers for. A page on a name its owner controls can point that
// name at this service (DNS rebinding) and then talk to it as its own origin, Host header
// included; so a request addressed to a name is served only when the name is listed. An IP
// address or `localhost` is always the service's own: no one else's page can be reached under it.
class HostPolicy {
public:
    // Entries are names ("board.example") or names with a port ("board.example:8443"); a name
    // without a port is taken on any port.
    explicit HostPolicy(const std::vector<std::string>& allowedHosts);

    // `host` is the authority the client addressed (Host, or an absolute-form target); an empty
    // one (an HTTP/1.0 request without Host) comes from no browser and is served.
    bool Allows(std::string_view host) const;

    // Whether an allowed_hosts entry is well formed.
    static bool IsHostEntry(std::string_view entry);

private:
    std::vector<std::string> allowed_;
};

}  // namespace chompstop::server
