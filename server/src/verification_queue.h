#pragma once

#include <functional>
#include <string>

#include "reply.h"

namespace chompstop::server {

// A round sent to the board with its replay, as the verifier needs it.
struct VerificationRequest {
    std::string name;  // checked already, as it is stored
    std::string roundId;
    std::string ticket;  // empty for a round played without one
    std::string bytes;
    std::string address;  // the client's, for its verification budget
};

// Where the router hands replays to be verified: the verifier's own threads in this process, or
// a job table in the board's database that verifier processes elsewhere take their work from.
class VerificationQueue {
public:
    using Deliver = std::function<void(Reply)>;

    virtual ~VerificationQueue() = default;

    // `deliver` runs once, on another thread or at once (a 503 when no place is free).
    virtual void Submit(VerificationRequest request, Deliver deliver) = 0;
    // From now on every replay is answered 503 at once, and one in progress as soon as it can
    // be. Does not wait.
    virtual void Abandon() = 0;
    // Abandons, then waits for the queue's threads to end.
    virtual void Stop() = 0;
};

}  // namespace chompstop::server
