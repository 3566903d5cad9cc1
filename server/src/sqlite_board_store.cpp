#include "sqlite_board_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <numeric>
#include <thread>

#include "game/replay/round_record.h"

namespace chompstop::server {
namespace {

// Another process opening the same new file at the same moment can hold it for the turn to WAL
// or for the schema, and SQLite then answers "locked" at once rather than through the busy
// handler; the start is tried again until this long has passed.
constexpr std::chrono::seconds startUpPatience{20};

// The file was locked by another connection: worth trying again.
class Locked : public BoardStore::Failure {
public:
    using BoardStore::Failure::Failure;
};

constexpr const char* schemaSql = R"sql(
CREATE TABLE IF NOT EXISTS submissions (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    score INTEGER NOT NULL,
    submitted_at INTEGER NOT NULL DEFAULT (unixepoch()),
    round_id TEXT
);
CREATE TABLE IF NOT EXISTS best_scores (
    name TEXT PRIMARY KEY,
    score INTEGER NOT NULL,
    submission_id INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS best_scores_by_rank ON best_scores (score DESC, submission_id ASC);
CREATE TABLE IF NOT EXISTS tickets (
    code TEXT PRIMARY KEY,
    seed TEXT NOT NULL,
    issued_at INTEGER NOT NULL,
    expires_at INTEGER NOT NULL,
    address TEXT NOT NULL,
    spare INTEGER NOT NULL DEFAULT 0,
    used_by TEXT
);
CREATE INDEX IF NOT EXISTS tickets_by_address ON tickets (address, issued_at);
CREATE INDEX IF NOT EXISTS tickets_by_expiry ON tickets (expires_at);
CREATE TABLE IF NOT EXISTS daily_best_scores (
    day INTEGER NOT NULL,
    name TEXT NOT NULL,
    score INTEGER NOT NULL,
    submission_id INTEGER NOT NULL,
    PRIMARY KEY (day, name)
);
CREATE INDEX IF NOT EXISTS daily_best_scores_by_rank ON daily_best_scores (day, score DESC, submission_id ASC);
CREATE TABLE IF NOT EXISTS board_secrets (
    name TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
)sql";

// Databases made before scores carried their round's id gain the column; the unique index lets
// the add of a round already stored do nothing. Scores without an id (NULL) never collide.
constexpr const char* hasRoundIdSql = "SELECT 1 FROM pragma_table_info('submissions') WHERE name = 'round_id'";
constexpr const char* addRoundIdSql = "ALTER TABLE submissions ADD COLUMN round_id TEXT";
constexpr const char* roundIndexSql =
    "CREATE UNIQUE INDEX IF NOT EXISTS submissions_by_round ON submissions (round_id)";
// Verified rounds keep their record, and its fingerprint (its start and end state hashes) so the
// same round sent again under another id is stored once; boards made before gain both columns.
constexpr const char* hasReplaySql = "SELECT 1 FROM pragma_table_info('submissions') WHERE name = 'replay'";
constexpr const char* addReplaySql =
    "ALTER TABLE submissions ADD COLUMN replay BLOB; ALTER TABLE submissions ADD COLUMN replay_fingerprint TEXT";
// A round played offline on a spare ticket is marked; boards made before gain the column, their
// rounds unmarked.
constexpr const char* hasPlayedOfflineSql = "SELECT 1 FROM pragma_table_info('submissions') WHERE name = 'played_offline'";
constexpr const char* addPlayedOfflineSql = "ALTER TABLE submissions ADD COLUMN played_offline INTEGER NOT NULL DEFAULT 0";
constexpr const char* replayIndexSql =
    "CREATE UNIQUE INDEX IF NOT EXISTS submissions_by_replay ON submissions (replay_fingerprint)";
// Daily rounds name their day (NULL: the main board), and so do the tickets they were dealt on;
// boards made before gain both columns.
constexpr const char* hasSubmissionDaySql = "SELECT 1 FROM pragma_table_info('submissions') WHERE name = 'day'";
constexpr const char* addSubmissionDaySql = "ALTER TABLE submissions ADD COLUMN day INTEGER";
constexpr const char* hasTicketDaySql = "SELECT 1 FROM pragma_table_info('tickets') WHERE name = 'day'";
constexpr const char* addTicketDaySql = "ALTER TABLE tickets ADD COLUMN day INTEGER";

}  // namespace

void SqliteBoardStore::StatementDeleter::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

SqliteBoardStore::SqliteBoardStore(const std::filesystem::path& file) {
    const int opened = sqlite3_open_v2(file.c_str(), &connection_,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                       nullptr);
    if (opened != SQLITE_OK) {
        const std::string message = connection_ ? sqlite3_errmsg(connection_) : sqlite3_errstr(opened);
        sqlite3_close(connection_);
        throw Failure("cannot open SQLite database \"" + file.string() + "\": " + message);
    }
    try {
        // Another process sharing the file may hold the write lock for a moment.
        sqlite3_busy_timeout(connection_, 5000);
        const auto giveUp = std::chrono::steady_clock::now() + startUpPatience;
        for (;;) {
            try {
                Execute("PRAGMA journal_mode=WAL");
                // FULL makes each commit durable before the adds it holds are answered.
                Execute("PRAGMA synchronous=FULL");
                Migrate();
                break;
            } catch (const Locked&) {
                if (std::chrono::steady_clock::now() > giveUp) throw;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        begin_ = Prepare("BEGIN IMMEDIATE");
        commit_ = Prepare("COMMIT");
        rollback_ = Prepare("ROLLBACK");
        insertSubmission_ = Prepare(
            "INSERT INTO submissions (name, score, round_id, replay, replay_fingerprint, day, played_offline) "
            "VALUES (?1, ?2, NULLIF(?3, ''), ?4, NULLIF(?5, ''), ?6, ?7) ON CONFLICT DO NOTHING");
        upsertDailyBest_ = Prepare(
            "INSERT INTO daily_best_scores (day, name, score, submission_id) VALUES (?4, ?1, ?2, ?3) "
            "ON CONFLICT (day, name) DO UPDATE SET score = excluded.score, submission_id = excluded.submission_id "
            "WHERE excluded.score > daily_best_scores.score");
        upsertBest_ = Prepare(
            "INSERT INTO best_scores (name, score, submission_id) VALUES (?1, ?2, ?3) "
            "ON CONFLICT (name) DO UPDATE SET score = excluded.score, submission_id = excluded.submission_id "
            "WHERE excluded.score > best_scores.score");
        // The replay's head says which simulation version played it (RoundRecord::HeadBytes).
        static_assert(game::RoundRecord::HeadBytes == 20);
        selectBest_ = Prepare(
            "SELECT best_scores.name, best_scores.score, "
            "CASE WHEN submissions.replay IS NULL THEN '' ELSE submissions.round_id END, "
            "substr(submissions.replay, 1, 20), coalesce(submissions.played_offline, 0) "
            "FROM best_scores LEFT JOIN submissions ON submissions.id = best_scores.submission_id "
            "ORDER BY best_scores.score DESC, best_scores.submission_id ASC LIMIT ?1");
        selectDailyBest_ = Prepare(
            "SELECT daily_best_scores.name, daily_best_scores.score, "
            "CASE WHEN submissions.replay IS NULL THEN '' ELSE submissions.round_id END, "
            "substr(submissions.replay, 1, 20), coalesce(submissions.played_offline, 0) "
            "FROM daily_best_scores LEFT JOIN submissions ON submissions.id = daily_best_scores.submission_id "
            "WHERE daily_best_scores.day = ?2 "
            "ORDER BY daily_best_scores.score DESC, daily_best_scores.submission_id ASC LIMIT ?1");
        selectRound_ = Prepare("SELECT 1 FROM submissions WHERE round_id = ?1");
        selectFingerprint_ = Prepare("SELECT 1 FROM submissions WHERE replay_fingerprint = ?1");
        selectReplay_ = Prepare(
            "SELECT replay FROM submissions WHERE round_id = ?1 AND replay IS NOT NULL AND (day IS NULL OR day < ?2)");
        keepSecret_ = Prepare("INSERT INTO board_secrets (name, value) VALUES (?1, ?2) ON CONFLICT DO NOTHING");
        selectSecret_ = Prepare("SELECT value FROM board_secrets WHERE name = ?1");
        forgetExpiredTickets_ = Prepare("DELETE FROM tickets WHERE expires_at <= ?1");
        insertTicket_ = Prepare(
            "INSERT INTO tickets (code, seed, issued_at, expires_at, address, spare, day) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        forgetSurplusTickets_ = Prepare(
            "DELETE FROM tickets WHERE address = ?1 AND spare = ?3 AND used_by IS NULL AND code NOT IN ("
            "SELECT code FROM tickets WHERE address = ?1 AND spare = ?3 AND used_by IS NULL "
            "ORDER BY issued_at DESC, rowid DESC LIMIT ?2)");
        claimTicket_ = Prepare(
            "UPDATE tickets SET used_by = ?2 WHERE code = ?1 AND expires_at > ?3 AND (used_by IS NULL OR used_by = ?2) "
            "RETURNING seed, issued_at, expires_at, spare, day");
        selectLiveTicket_ = Prepare("SELECT 1 FROM tickets WHERE code = ?1 AND expires_at > ?2");
    } catch (...) {
        Close();
        throw;
    }
}

SqliteBoardStore::~SqliteBoardStore() { Close(); }

// SQLite closes a connection only once every statement prepared on it is finalised.
void SqliteBoardStore::Close() {
    for (Statement* statement : {&begin_, &commit_, &rollback_, &insertSubmission_, &upsertBest_, &selectBest_,
                                 &selectRound_, &selectFingerprint_, &selectReplay_,
                                 &forgetExpiredTickets_, &insertTicket_, &forgetSurplusTickets_, &claimTicket_,
                                 &selectLiveTicket_, &upsertDailyBest_, &selectDailyBest_, &keepSecret_,
                                 &selectSecret_})
        statement->reset();
    sqlite3_close(connection_);
    connection_ = nullptr;
}

// On failure SQLite leaves the statement null, so there is nothing to release before throwing.
SqliteBoardStore::Statement SqliteBoardStore::Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(connection_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        Fail("prepare");
    }
    return Statement(statement);
}

void SqliteBoardStore::Execute(const char* sql) {
    char* error = nullptr;
    const int result = sqlite3_exec(connection_, sql, nullptr, nullptr, &error);
    if (result != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        if (result == SQLITE_BUSY || result == SQLITE_LOCKED) throw Locked("SQLite: " + message);
        throw Failure("SQLite: " + message);
    }
}

// For statements that return no rows; a row counts as a failure too. The reset precedes the check
// so that the statement can be used again even after an error.
void SqliteBoardStore::StepDone(sqlite3_stmt* statement) {
    const int result = sqlite3_step(statement);
    sqlite3_reset(statement);
    if (result != SQLITE_DONE) Fail("step");
}

void SqliteBoardStore::Migrate() {
    // Under the write lock, so two servers opening one old file cannot both add the column.
    Execute("BEGIN IMMEDIATE");
    try {
        Execute(schemaSql);
        const Statement hasRoundId = Prepare(hasRoundIdSql);
        const int found = sqlite3_step(hasRoundId.get());
        if (found != SQLITE_ROW && found != SQLITE_DONE) Fail("migrate");
        if (found == SQLITE_DONE) Execute(addRoundIdSql);
        Execute(roundIndexSql);
        const Statement hasReplay = Prepare(hasReplaySql);
        const int replayFound = sqlite3_step(hasReplay.get());
        if (replayFound != SQLITE_ROW && replayFound != SQLITE_DONE) Fail("migrate");
        if (replayFound == SQLITE_DONE) Execute(addReplaySql);
        Execute(replayIndexSql);
        AddColumnUnlessPresent(hasSubmissionDaySql, addSubmissionDaySql);
        AddColumnUnlessPresent(hasTicketDaySql, addTicketDaySql);
        const Statement hasPlayedOffline = Prepare(hasPlayedOfflineSql);
        const int offlineFound = sqlite3_step(hasPlayedOffline.get());
        if (offlineFound != SQLITE_ROW && offlineFound != SQLITE_DONE) Fail("migrate");
        if (offlineFound == SQLITE_DONE) Execute(addPlayedOfflineSql);
        Execute("COMMIT");
    } catch (...) {
        sqlite3_exec(connection_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void SqliteBoardStore::AddColumnUnlessPresent(const char* probeSql, const char* addSql) {
    const Statement probe = Prepare(probeSql);
    const int found = sqlite3_step(probe.get());
    if (found != SQLITE_ROW && found != SQLITE_DONE) Fail("migrate");
    if (found == SQLITE_DONE) Execute(addSql);
}

void SqliteBoardStore::Fail(const std::string& what) {
    throw Failure("SQLite " + what + ": " + sqlite3_errmsg(connection_));
}

void SqliteBoardStore::AddAll(const std::vector<Submission>& submissions) {
    StepDone(begin_.get());
    try {
        // A zero identifier marks a round stored before: it is answered as stored and changes
        // nothing.
        std::vector<sqlite3_int64> identifiers;
        identifiers.reserve(submissions.size());
        for (const Submission& submission : submissions) {
            sqlite3_bind_text(insertSubmission_.get(), 1, submission.Name().data(),
                              static_cast<int>(submission.Name().size()), SQLITE_STATIC);
            sqlite3_bind_int(insertSubmission_.get(), 2, submission.Score());
            sqlite3_bind_text(insertSubmission_.get(), 3, submission.RoundId().data(),
                              static_cast<int>(submission.RoundId().size()), SQLITE_STATIC);
            if (submission.Replay().empty()) {
                sqlite3_bind_null(insertSubmission_.get(), 4);
            } else {
                sqlite3_bind_blob(insertSubmission_.get(), 4, submission.Replay().data(),
                                  static_cast<int>(submission.Replay().size()), SQLITE_STATIC);
            }
            sqlite3_bind_text(insertSubmission_.get(), 5, submission.ReplayFingerprint().data(),
                              static_cast<int>(submission.ReplayFingerprint().size()), SQLITE_STATIC);
            if (submission.Day()) {
                sqlite3_bind_int(insertSubmission_.get(), 6, *submission.Day());
            } else {
                sqlite3_bind_null(insertSubmission_.get(), 6);
            }
            sqlite3_bind_int(insertSubmission_.get(), 7, submission.PlayedOffline() ? 1 : 0);
            StepDone(insertSubmission_.get());
            identifiers.push_back(sqlite3_changes(connection_) == 1 ? sqlite3_last_insert_rowid(connection_) : 0);
        }
        // Same name order as the PostgreSQL store, where it keeps concurrent batches from
        // locking rows in opposite orders; a stable sort keeps arrival order within a name.
        std::vector<std::size_t> order(submissions.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](std::size_t left, std::size_t right) {
            return submissions[left].Name() < submissions[right].Name();
        });
        for (const std::size_t index : order) {
            const Submission& submission = submissions[index];
            if (identifiers[index] == 0) continue;
            // A daily round counts on its day's board only.
            sqlite3_stmt* upsert = submission.Day() ? upsertDailyBest_.get() : upsertBest_.get();
            sqlite3_bind_text(upsert, 1, submission.Name().data(), static_cast<int>(submission.Name().size()),
                              SQLITE_STATIC);
            sqlite3_bind_int(upsert, 2, submission.Score());
            sqlite3_bind_int64(upsert, 3, identifiers[index]);
            if (submission.Day()) sqlite3_bind_int(upsert, 4, *submission.Day());
            StepDone(upsert);
        }
        StepDone(commit_.get());
    } catch (...) {
        sqlite3_step(rollback_.get());
        sqlite3_reset(rollback_.get());
        throw;
    }
}

std::vector<BoardEntry> SqliteBoardStore::Best(std::size_t limit) { return ReadBoard(selectBest_.get(), limit); }

std::vector<BoardEntry> SqliteBoardStore::DailyBest(std::int32_t day, std::size_t limit) {
    sqlite3_bind_int(selectDailyBest_.get(), 2, day);
    return ReadBoard(selectDailyBest_.get(), limit);
}

std::vector<BoardEntry> SqliteBoardStore::ReadBoard(sqlite3_stmt* statement, std::size_t limit) {
    std::vector<BoardEntry> entries;
    sqlite3_bind_int64(statement, 1, static_cast<sqlite3_int64>(limit));
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const int length = sqlite3_column_bytes(statement, 0);
        const auto* round = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
        const int roundLength = sqlite3_column_bytes(statement, 2);
        entries.push_back({std::string(text ? text : "", static_cast<std::size_t>(length)),
                           sqlite3_column_int(statement, 1),
                           std::string(round ? round : "", static_cast<std::size_t>(roundLength))});
        const auto* head = static_cast<const char*>(sqlite3_column_blob(statement, 3));
        if (head && !entries.back().replayRoundId.empty())
            entries.back().replayVersion = game::RoundRecord::SimulationVersionInHead(
                std::string_view(head, static_cast<std::size_t>(sqlite3_column_bytes(statement, 3))));
        entries.back().playedOffline = !entries.back().replayRoundId.empty() && sqlite3_column_int(statement, 4) != 0;
    }
    sqlite3_reset(statement);
    if (result != SQLITE_DONE) Fail("select");
    return entries;
}

bool SqliteBoardStore::HasRow(sqlite3_stmt* statement, const std::string& value) {
    sqlite3_bind_text(statement, 1, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    const int result = sqlite3_step(statement);
    sqlite3_reset(statement);
    if (result != SQLITE_ROW && result != SQLITE_DONE) Fail("select");
    return result == SQLITE_ROW;
}

// The round id is checked first, so it decides when both match. Empty values were stored as NULL
// and need no query.
BoardStore::ReplayUse SqliteBoardStore::ReplayUseOf(const std::string& roundId, const std::string& fingerprint) {
    if (!roundId.empty() && HasRow(selectRound_.get(), roundId)) return ReplayUse::RoundStored;
    if (!fingerprint.empty() && HasRow(selectFingerprint_.get(), fingerprint)) return ReplayUse::ReplayStored;
    return ReplayUse::None;
}

std::optional<std::string> SqliteBoardStore::Replay(const std::string& roundId, std::int32_t firstOpenDay) {
    sqlite3_stmt* statement = selectReplay_.get();
    sqlite3_bind_text(statement, 1, roundId.data(), static_cast<int>(roundId.size()), SQLITE_STATIC);
    sqlite3_bind_int(statement, 2, firstOpenDay);
    const int result = sqlite3_step(statement);
    std::optional<std::string> bytes;
    if (result == SQLITE_ROW) {
        const auto* blob = static_cast<const char*>(sqlite3_column_blob(statement, 0));
        bytes = std::string(blob ? blob : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
    }
    sqlite3_reset(statement);
    if (result != SQLITE_ROW && result != SQLITE_DONE) Fail("select");
    return bytes;
}

void SqliteBoardStore::AddTicket(const StoredTicket& ticket, const std::string& address, std::size_t keepPerAddress,
                                 std::int64_t nowMilliseconds) {
    const std::string seed = std::to_string(ticket.seed);
    StepDone(begin_.get());
    try {
        sqlite3_bind_int64(forgetExpiredTickets_.get(), 1, nowMilliseconds);
        StepDone(forgetExpiredTickets_.get());
        sqlite3_stmt* insert = insertTicket_.get();
        sqlite3_bind_text(insert, 1, ticket.code.data(), static_cast<int>(ticket.code.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, seed.data(), static_cast<int>(seed.size()), SQLITE_STATIC);
        sqlite3_bind_int64(insert, 3, ticket.issuedAtMilliseconds);
        sqlite3_bind_int64(insert, 4, ticket.expiresAtMilliseconds);
        sqlite3_bind_text(insert, 5, address.data(), static_cast<int>(address.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert, 6, ticket.spare ? 1 : 0);
        if (ticket.day) {
            sqlite3_bind_int(insert, 7, *ticket.day);
        } else {
            sqlite3_bind_null(insert, 7);
        }
        StepDone(insert);
        sqlite3_stmt* surplus = forgetSurplusTickets_.get();
        sqlite3_bind_text(surplus, 1, address.data(), static_cast<int>(address.size()), SQLITE_STATIC);
        sqlite3_bind_int64(surplus, 2, static_cast<sqlite3_int64>(keepPerAddress));
        sqlite3_bind_int(surplus, 3, ticket.spare ? 1 : 0);
        StepDone(surplus);
        StepDone(commit_.get());
    } catch (...) {
        sqlite3_step(rollback_.get());
        sqlite3_reset(rollback_.get());
        throw;
    }
}

BoardStore::TicketClaimResult SqliteBoardStore::ClaimTicket(const std::string& code, const std::string& roundId,
                                                            std::int64_t nowMilliseconds) {
    TicketClaimResult result;
    sqlite3_stmt* claim = claimTicket_.get();
    sqlite3_bind_text(claim, 1, code.data(), static_cast<int>(code.size()), SQLITE_STATIC);
    sqlite3_bind_text(claim, 2, roundId.data(), static_cast<int>(roundId.size()), SQLITE_STATIC);
    sqlite3_bind_int64(claim, 3, nowMilliseconds);
    const int stepped = sqlite3_step(claim);
    if (stepped == SQLITE_ROW) {
        const auto* seed = reinterpret_cast<const char*>(sqlite3_column_text(claim, 0));
        const int seedLength = sqlite3_column_bytes(claim, 0);
        if (seed) std::from_chars(seed, seed + seedLength, result.ticket.seed);
        result.ticket.code = code;
        result.ticket.issuedAtMilliseconds = sqlite3_column_int64(claim, 1);
        result.ticket.expiresAtMilliseconds = sqlite3_column_int64(claim, 2);
        result.ticket.spare = sqlite3_column_int(claim, 3) != 0;
        if (sqlite3_column_type(claim, 4) != SQLITE_NULL) result.ticket.day = sqlite3_column_int(claim, 4);
        result.claim = TicketClaim::Granted;
        // The statement is stepped to its end, which is when SQLite makes the change.
        while (sqlite3_step(claim) == SQLITE_ROW) {
        }
    }
    const int finished = sqlite3_reset(claim);
    if (stepped != SQLITE_ROW && stepped != SQLITE_DONE) Fail("claim");
    if (finished != SQLITE_OK) Fail("claim");
    if (result.claim == TicketClaim::Granted) return result;
    sqlite3_stmt* live = selectLiveTicket_.get();
    sqlite3_bind_text(live, 1, code.data(), static_cast<int>(code.size()), SQLITE_STATIC);
    sqlite3_bind_int64(live, 2, nowMilliseconds);
    const int found = sqlite3_step(live);
    sqlite3_reset(live);
    if (found != SQLITE_ROW && found != SQLITE_DONE) Fail("select");
    result.claim = found == SQLITE_ROW ? TicketClaim::UsedByAnotherRound : TicketClaim::Unknown;
    return result;
}

}  // namespace chompstop::server

namespace chompstop::server {

std::string SqliteBoardStore::KeepSecret(const std::string& name, const std::string& candidate) {
    StepDone(begin_.get());
    try {
        sqlite3_stmt* keep = keepSecret_.get();
        sqlite3_bind_text(keep, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        sqlite3_bind_text(keep, 2, candidate.data(), static_cast<int>(candidate.size()), SQLITE_STATIC);
        StepDone(keep);
        sqlite3_stmt* select = selectSecret_.get();
        sqlite3_bind_text(select, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        std::string kept;
        const int found = sqlite3_step(select);
        if (found == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
            kept.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
        }
        sqlite3_reset(select);
        if (found != SQLITE_ROW) Fail("select");
        StepDone(commit_.get());
        return kept;
    } catch (...) {
        sqlite3_step(rollback_.get());
        sqlite3_reset(rollback_.get());
        throw;
    }
}

}  // namespace chompstop::server
