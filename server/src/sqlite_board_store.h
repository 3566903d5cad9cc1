#pragma once

#include <filesystem>
#include <memory>

#include "board_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace chompstop::server {

// The board in one SQLite file in WAL mode. Only the group-commit writer uses it, from one
// thread; other processes may open the same file.
class SqliteBoardStore final : public BoardStore {
public:
    explicit SqliteBoardStore(const std::filesystem::path& file);
    ~SqliteBoardStore() override;

    SqliteBoardStore(const SqliteBoardStore&) = delete;
    SqliteBoardStore& operator=(const SqliteBoardStore&) = delete;

    void add_all(const std::vector<Submission>& submissions) override;
    std::vector<BoardEntry> best(std::size_t limit) override;
    ReplayUse replay_use(const std::string& round_id, const std::string& fingerprint) override;
    std::optional<std::string> replay(const std::string& round_id) override;

private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    Statement prepare(const char* sql);
    void execute(const char* sql);
    void migrate();
    void step_done(sqlite3_stmt* statement);
    [[noreturn]] void fail(const std::string& what);
    bool has_row(sqlite3_stmt* statement, const std::string& value);

    sqlite3* connection_ = nullptr;
    Statement begin_;
    Statement commit_;
    Statement rollback_;
    Statement insert_submission_;
    Statement upsert_best_;
    Statement select_best_;
    Statement select_round_;
    Statement select_fingerprint_;
    Statement select_replay_;
};

}  // namespace chompstop::server
