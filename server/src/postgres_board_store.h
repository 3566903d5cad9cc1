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

    void add_all(const std::vector<Submission>& submissions) override;
    std::vector<BoardEntry> best(std::size_t limit) override;
    void watch_changes(std::function<void()> on_change) override;
    ReplayUse replay_use(const std::string& round_id, const std::string& fingerprint) override;
    std::optional<std::string> replay(const std::string& round_id) override;

private:
    void connect();
    void ensure_connected();
    void prepare_statements();
    void execute(const char* sql);
    struct Query {
        const char* prepared_statement;  // or nullptr for `sql`, which takes no values
        const char* sql;
        std::vector<std::string> values;
    };

    struct PipelineResults {
        bool ok = false;
        bool retryable = false;
        std::string error;
        std::vector<std::string> first_values;  // per query: the first column of its single row, or empty
    };

    enum class Attempt { stored, retry, connection_lost, failed };

    // One try at storing the batch; `first_id` receives the id of its first row once inserted.
    Attempt try_add_all(const std::vector<Submission>& submissions, std::string& first_id, std::string& error);
    PipelineResults run_pipeline(const std::vector<Query>& queries);
    bool send(const Query& query);
    Attempt give_up(const PipelineResults& results, std::string& error);
    void reconnect_patiently();
    bool is_stored(const std::string& submission_id);
    // Runs a prepared statement of one value that answers rows; once more on a fresh connection
    // when the first found it dead. The caller owns the result.
    struct pg_result* run_lookup(const char* statement, const std::string& value);

    std::string address_;
    pg_conn* connection_ = nullptr;
    std::string notice_token_;  // marks this process's own change notices
    std::unique_ptr<PostgresChangeListener> listener_;
};

}  // namespace chompstop::server
