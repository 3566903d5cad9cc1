#pragma once

#include <filesystem>
#include <memory>

#include "board_store.h"

// Forward declarations spare the includers of this header from sqlite3.h.
struct sqlite3;
struct sqlite3_stmt;

namespace chompstop::server {

// The board in one SQLite file in WAL mode. Only the group-commit writer uses it, from one
// thread; other processes may open the same file.
class SqliteBoardStore final : public BoardStore {
public:
    explicit SqliteBoardStore(const std::filesystem::path& file);
    ~SqliteBoardStore() override;

    // A copy would close the same connection twice.
    SqliteBoardStore(const SqliteBoardStore&) = delete;
    SqliteBoardStore& operator=(const SqliteBoardStore&) = delete;

    void AddAll(const std::vector<Submission>& submissions) override;
    std::vector<BoardEntry> Best(std::size_t limit) override;
    ReplayUse ReplayUseOf(const std::string& roundId, const std::string& fingerprint) override;
    std::optional<std::string> Replay(const std::string& roundId, std::int32_t firstOpenDay) override;
    std::vector<BoardEntry> DailyBest(std::int32_t day, std::size_t limit) override;
    std::string KeepSecret(const std::string& name, const std::string& candidate) override;
    void AddTicket(const StoredTicket& ticket, const std::string& address, std::size_t keepPerAddress,
                   std::int64_t nowMilliseconds) override;
    TicketClaimResult ClaimTicket(const std::string& code, const std::string& roundId,
                                  std::int64_t nowMilliseconds) override;

private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    Statement Prepare(const char* sql);
    void Execute(const char* sql);
    void Migrate();
    void AddColumnUnlessPresent(const char* probeSql, const char* addSql);
    std::vector<BoardEntry> ReadBoard(sqlite3_stmt* statement, std::size_t limit);
    void Close();
    void StepDone(sqlite3_stmt* statement);
    [[noreturn]] void Fail(const std::string& what);
    bool HasRow(sqlite3_stmt* statement, const std::string& value);

    sqlite3* connection_ = nullptr;
    Statement begin_;
    Statement commit_;
    Statement rollback_;
    Statement insertSubmission_;
    Statement upsertBest_;
    Statement selectBest_;
    Statement selectRound_;
    Statement selectFingerprint_;
    Statement selectReplay_;
    Statement forgetExpiredTickets_;
    Statement insertTicket_;
    Statement forgetSurplusTickets_;
    Statement claimTicket_;
    Statement selectLiveTicket_;
    Statement upsertDailyBest_;
    Statement selectDailyBest_;
    Statement keepSecret_;
    Statement selectSecret_;
};

}  // namespace chompstop::server
