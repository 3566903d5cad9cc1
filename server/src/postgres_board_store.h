#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board_store.h"
#include "postgres_change_listener.h"

struct pg_conn;
struct pg_result;

namespace chompstop::server {

// The board in a PostgreSQL database, for several service processes sharing one board.
// Queries are prepared once per connection and always take their values as parameters.
// A batch that meets a dead connection is tried once more on a fresh one.
class PostgresBoardStore final : public BoardStore {
public:
    explicit PostgresBoardStore(std::string address);
    ~PostgresBoardStore() override;

    PostgresBoardStore(const PostgresBoardStore&) = delete;
    PostgresBoardStore& operator=(const PostgresBoardStore&) = delete;

    void AddAll(const std::vector<Submission>& submissions) override;
    std::vector<BoardEntry> Best(std::size_t limit) override;
    void WatchChanges(std::function<void()> onChange) override;
    ReplayUse ReplayUseOf(const std::string& roundId, const std::string& fingerprint) override;
    std::optional<std::string> Replay(const std::string& roundId, std::int32_t firstOpenDay) override;
    std::vector<BoardEntry> DailyBest(std::int32_t day, std::size_t limit) override;
    std::string KeepSecret(const std::string& name, const std::string& candidate) override;
    void AddTicket(const StoredTicket& ticket, const std::string& address, std::size_t keepPerAddress,
                   std::int64_t nowMilliseconds) override;
    TicketClaimResult ClaimTicket(const std::string& code, const std::string& roundId,
                                  std::int64_t nowMilliseconds) override;

private:
    void Connect();
    static std::vector<BoardEntry> EntriesOf(const pg_result* result);
    void EnsureConnected();
    void PrepareStatements();
    void Execute(const char* sql);
    struct Query {
        const char* preparedStatement;  // or nullptr for `sql`, which takes no values
        const char* sql;
        std::vector<std::string> values;
    };

    struct PipelineResults {
        bool ok = false;
        bool retryable = false;
        std::string error;
        std::vector<std::string> firstValues;  // per query: the first column of its single row, or empty
    };

    enum class Attempt { Stored, Retry, ConnectionLost, Failed };

    // One try at storing the batch; `firstId` receives the id of its first row once inserted.
    Attempt TryAddAll(const std::vector<Submission>& submissions, std::string& firstId, std::string& error);
    PipelineResults RunPipeline(const std::vector<Query>& queries);
    bool Send(const Query& query);
    Attempt GiveUp(const PipelineResults& results, std::string& error);
    void ReconnectPatiently();
    bool IsStored(const std::string& submissionId);
    // Runs a prepared statement of one value that answers rows; once more on a fresh connection
    // when the first found it dead. The caller owns the result.
    struct pg_result* RunLookup(const char* statement, const std::string& value);
    struct pg_result* RunLookup(const char* statement, const std::vector<std::string>& values);

    std::string address_;
    pg_conn* connection_ = nullptr;
    std::string noticeToken_;  // marks this process's own change notices
    std::unique_ptr<PostgresChangeListener> listener_;
};

}  // namespace chompstop::server
