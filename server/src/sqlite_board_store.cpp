#include "sqlite_board_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <numeric>

namespace chompstop::server {
namespace {

constexpr const char* schema_sql = R"sql(
CREATE TABLE IF NOT EXISTS submissions (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    score INTEGER NOT NULL,
    submitted_at INTEGER NOT NULL DEFAULT (unixepoch())
);
CREATE TABLE IF NOT EXISTS best_scores (
    name TEXT PRIMARY KEY,
    score INTEGER NOT NULL,
    submission_id INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS best_scores_by_rank ON best_scores (score DESC, submission_id ASC);
)sql";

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
        execute("PRAGMA journal_mode=WAL");
        // FULL makes each commit durable before the adds it holds are answered.
        execute("PRAGMA synchronous=FULL");
        execute(schema_sql);
        begin_ = prepare("BEGIN IMMEDIATE");
        commit_ = prepare("COMMIT");
        rollback_ = prepare("ROLLBACK");
        insert_submission_ = prepare("INSERT INTO submissions (name, score) VALUES (?1, ?2)");
        upsert_best_ = prepare(
            "INSERT INTO best_scores (name, score, submission_id) VALUES (?1, ?2, ?3) "
            "ON CONFLICT (name) DO UPDATE SET score = excluded.score, submission_id = excluded.submission_id "
            "WHERE excluded.score > best_scores.score");
        select_best_ = prepare(
            "SELECT name, score FROM best_scores ORDER BY score DESC, submission_id ASC LIMIT ?1");
    } catch (...) {
        begin_.reset();
        commit_.reset();
        rollback_.reset();
        insert_submission_.reset();
        upsert_best_.reset();
        select_best_.reset();
        sqlite3_close(connection_);
        throw;
    }
}

SqliteBoardStore::~SqliteBoardStore() {
    begin_.reset();
    commit_.reset();
    rollback_.reset();
    insert_submission_.reset();
    upsert_best_.reset();
    select_best_.reset();
    sqlite3_close(connection_);
}

SqliteBoardStore::Statement SqliteBoardStore::prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(connection_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        fail("prepare");
    }
    return Statement(statement);
}

void SqliteBoardStore::execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(connection_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw Failure("SQLite: " + message);
    }
}

void SqliteBoardStore::step_done(sqlite3_stmt* statement) {
    const int result = sqlite3_step(statement);
    sqlite3_reset(statement);
    if (result != SQLITE_DONE) fail("step");
}

void SqliteBoardStore::fail(const std::string& what) {
    throw Failure("SQLite " + what + ": " + sqlite3_errmsg(connection_));
}

void SqliteBoardStore::add_all(const std::vector<Submission>& submissions) {
    step_done(begin_.get());
    try {
        std::vector<sqlite3_int64> identifiers;
        identifiers.reserve(submissions.size());
        for (const Submission& submission : submissions) {
            sqlite3_bind_text(insert_submission_.get(), 1, submission.name().data(),
                              static_cast<int>(submission.name().size()), SQLITE_STATIC);
            sqlite3_bind_int(insert_submission_.get(), 2, submission.score());
            step_done(insert_submission_.get());
            identifiers.push_back(sqlite3_last_insert_rowid(connection_));
        }
        // Same name order as the PostgreSQL store, where it keeps concurrent batches from
        // locking rows in opposite orders; a stable sort keeps arrival order within a name.
        std::vector<std::size_t> order(submissions.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](std::size_t left, std::size_t right) {
            return submissions[left].name() < submissions[right].name();
        });
        for (const std::size_t index : order) {
            const Submission& submission = submissions[index];
            sqlite3_bind_text(upsert_best_.get(), 1, submission.name().data(),
                              static_cast<int>(submission.name().size()), SQLITE_STATIC);
            sqlite3_bind_int(upsert_best_.get(), 2, submission.score());
            sqlite3_bind_int64(upsert_best_.get(), 3, identifiers[index]);
            step_done(upsert_best_.get());
        }
        step_done(commit_.get());
    } catch (...) {
        sqlite3_step(rollback_.get());
        sqlite3_reset(rollback_.get());
        throw;
    }
}

std::vector<BoardEntry> SqliteBoardStore::best(std::size_t limit) {
    std::vector<BoardEntry> entries;
    sqlite3_stmt* statement = select_best_.get();
    sqlite3_bind_int64(statement, 1, static_cast<sqlite3_int64>(limit));
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const int length = sqlite3_column_bytes(statement, 0);
        entries.push_back({std::string(text ? text : "", static_cast<std::size_t>(length)),
                           sqlite3_column_int(statement, 1)});
    }
    sqlite3_reset(statement);
    if (result != SQLITE_DONE) fail("select");
    return entries;
}

}  // namespace chompstop::server
