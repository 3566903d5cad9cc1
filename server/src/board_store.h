#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "board_entry.h"
#include "submission.h"

namespace chompstop::server {

class Settings;

// The durable board. Every submission is kept as a row of its own (so an operator can audit
// or remove entries later); the board itself is each name's best score, ties going to whoever
// reached that score first.
class BoardStore {
public:
    class Failure : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    virtual ~BoardStore() = default;

    // Stores every submission in one transaction: all of them or, on a Failure, none. A
    // submission whose round id or replay fingerprint is stored already is left out.
    virtual void AddAll(const std::vector<Submission>& submissions) = 0;

    // The best `limit` entries, best first.
    virtual std::vector<BoardEntry> Best(std::size_t limit) = 0;

    // Whether a replay was stored before: under this round id, or (the same round sent again
    // under another id) with this fingerprint.
    enum class ReplayUse { None, RoundStored, ReplayStored };
    virtual ReplayUse ReplayUseOf(const std::string& roundId, const std::string& fingerprint) = 0;

    // The record bytes stored with the round, or nothing when it has none. A daily round's
    // record is handed out only once its day's board has closed (its day is before
    // `firstOpenDay`, days since 1970-01-01): while the day is open, anyone could send a copy
    // of the day's best on a daily ticket of their own, since every player of the day is dealt
    // the same seed.
    virtual std::optional<std::string> Replay(const std::string& roundId, std::int32_t firstOpenDay) = 0;

    // The best `limit` entries of one day's board (days since 1970-01-01), best first.
    virtual std::vector<BoardEntry> DailyBest(std::int32_t day, std::size_t limit) = 0;

    // The secret kept under `name`: `candidate` is kept when there is none yet, and whatever is
    // kept is returned, so that every process sharing the store ends with the first one's.
    virtual std::string KeepSecret(const std::string& name, const std::string& candidate) = 0;

    // A round ticket the board issued. Times are milliseconds of the system clock since the epoch,
    // so that every process sharing the store reads them alike.
    struct StoredTicket {
        std::string code;
        std::uint64_t seed = 0;
        std::int64_t issuedAtMilliseconds = 0;
        std::int64_t expiresAtMilliseconds = 0;
        // Fetched ahead for a round played offline: its real time cannot be bounded from above.
        bool spare = false;
        // A daily ticket's day (days since 1970-01-01, UTC): its round goes to that day's board.
        std::optional<std::int32_t> day;
    };

    // Keeps a ticket just issued to `address`. Tickets expired by `nowMilliseconds` are forgotten,
    // and so are the oldest unused ones of the address and of the ticket's kind (spare or not)
    // beyond `keepPerAddress`: a game asking for fresh tickets while its menu shows does not push
    // out the spare ones it keeps.
    virtual void AddTicket(const StoredTicket& ticket, const std::string& address, std::size_t keepPerAddress,
                           std::int64_t nowMilliseconds) = 0;

    // Uses the ticket for the round `roundId`, in one step that no other process can split. The
    // same round may claim it again (its answer was lost and it is sent once more).
    enum class TicketClaim { Granted, Unknown, UsedByAnotherRound };
    struct TicketClaimResult {
        TicketClaim claim = TicketClaim::Unknown;
        StoredTicket ticket;
    };
    virtual TicketClaimResult ClaimTicket(const std::string& code, const std::string& roundId,
                                          std::int64_t nowMilliseconds) = 0;

    // Asks to be told (from another thread) when another process may have changed the board.
    // Stores that cannot tell leave it to the periodic refresh.
    virtual void WatchChanges(std::function<void()> onChange) { static_cast<void>(onChange); }

    // Opens the store the settings name: a postgres:// (or postgresql://) address, else an
    // SQLite file (the --db path, or a file in the data directory).
    static std::unique_ptr<BoardStore> Open(const Settings& settings);
};

}  // namespace chompstop::server
