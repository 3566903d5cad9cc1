#pragma once

#include <string>

#include "board_store.h"

struct pg_conn;

namespace chompstop::server {

// The board in a PostgreSQL database, for several service processes sharing one board.
// Queries are prepared once per connection and always take their values as parameters.
// A lost connection is re-opened before the next batch.
class PostgresBoardStore final : public BoardStore {
public:
    explicit PostgresBoardStore(std::string address);
    ~PostgresBoardStore() override;

    PostgresBoardStore(const PostgresBoardStore&) = delete;
    PostgresBoardStore& operator=(const PostgresBoardStore&) = delete;

    void add_all(const std::vector<Submission>& submissions) override;
    std::vector<BoardEntry> best(std::size_t limit) override;

private:
    void connect();
    void ensure_connected();
    void prepare_statements();
    void execute(const char* sql);
    bool try_add_all(const std::vector<Submission>& submissions, std::string& retryable_error);

    std::string address_;
    pg_conn* connection_ = nullptr;
};

}  // namespace chompstop::server
