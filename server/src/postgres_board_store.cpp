#include "postgres_board_store.h"

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <string_view>
#include <thread>

#include "game/replay/round_record.h"

namespace chompstop::server {
namespace {

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// Serialises schema creation across processes starting at the same moment: CREATE ... IF NOT
// EXISTS alone can still collide in the catalogue. The statements run as one transaction, and
// the lock is the transaction's, so it is let go only after the commit: a process that waited
// for it sees every table the first one made.
constexpr const char* schemaSql = R"sql(
SELECT pg_advisory_xact_lock(727372);
CREATE TABLE IF NOT EXISTS submissions (
    id BIGSERIAL PRIMARY KEY,
    name TEXT NOT NULL,
    score INTEGER NOT NULL,
    submitted_at TIMESTAMPTZ NOT NULL DEFAULT now()
);
CREATE TABLE IF NOT EXISTS best_scores (
    name TEXT PRIMARY KEY,
    score INTEGER NOT NULL,
    submission_id BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS best_scores_by_rank ON best_scores (score DESC, submission_id ASC);
ALTER TABLE submissions ADD COLUMN IF NOT EXISTS round_id TEXT;
CREATE UNIQUE INDEX IF NOT EXISTS submissions_by_round ON submissions (round_id);
ALTER TABLE submissions ADD COLUMN IF NOT EXISTS replay BYTEA;
ALTER TABLE submissions ADD COLUMN IF NOT EXISTS replay_fingerprint TEXT;
CREATE UNIQUE INDEX IF NOT EXISTS submissions_by_replay ON submissions (replay_fingerprint);
ALTER TABLE submissions ADD COLUMN IF NOT EXISTS played_offline BOOLEAN NOT NULL DEFAULT false;
CREATE TABLE IF NOT EXISTS tickets (
    code TEXT PRIMARY KEY,
    seed TEXT NOT NULL,
    issued_at BIGINT NOT NULL,
    expires_at BIGINT NOT NULL,
    address TEXT NOT NULL,
    spare BOOLEAN NOT NULL DEFAULT false,
    used_by TEXT
);
CREATE INDEX IF NOT EXISTS tickets_by_address ON tickets (address, issued_at);
CREATE INDEX IF NOT EXISTS tickets_by_expiry ON tickets (expires_at);
ALTER TABLE submissions ADD COLUMN IF NOT EXISTS day INTEGER;
ALTER TABLE tickets ADD COLUMN IF NOT EXISTS day INTEGER;
CREATE TABLE IF NOT EXISTS daily_best_scores (
    day INTEGER NOT NULL,
    name TEXT NOT NULL,
    score INTEGER NOT NULL,
    submission_id BIGINT NOT NULL,
    PRIMARY KEY (day, name)
);
CREATE INDEX IF NOT EXISTS daily_best_scores_by_rank ON daily_best_scores (day, score DESC, submission_id ASC);
CREATE TABLE IF NOT EXISTS board_secrets (
    name TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
)sql";

// A ticket is used in one statement: the row lock makes two processes claiming it at once take
// turns, and the second sees the first one's round.
constexpr const char* claimTicketSql =
    "UPDATE tickets SET used_by = $2::text WHERE code = $1::text AND expires_at > $3::bigint "
    "AND (used_by IS NULL OR used_by = $2::text) RETURNING seed, issued_at, expires_at, spare, day";
constexpr const char* forgetSurplusTicketsSql =
    "DELETE FROM tickets WHERE address = $1::text AND spare = $3::boolean AND used_by IS NULL AND code NOT IN ("
    "SELECT code FROM tickets WHERE address = $1::text AND spare = $3::boolean AND used_by IS NULL "
    "ORDER BY issued_at DESC, code DESC LIMIT $2::bigint)";

// A round already stored (its id or its replay's fingerprint is taken) inserts nothing and returns
// no row; scores without an id (NULL) never collide. The replay travels as hexadecimal text.
constexpr const char* insertSubmissionSql =
    "INSERT INTO submissions (name, score, round_id, replay, replay_fingerprint, day, played_offline) "
    "VALUES ($1::text, $2::integer, NULLIF($3::text, ''), NULLIF(decode($4::text, 'hex'), ''::bytea), "
    "NULLIF($5::text, ''), NULLIF($6::text, '')::integer, $7::boolean) ON CONFLICT DO NOTHING RETURNING id";
// A daily round counts on its day's board only.
constexpr const char* upsertDailyBestSql =
    "INSERT INTO daily_best_scores (day, name, score, submission_id) "
    "VALUES ($4::integer, $1::text, $2::integer, $3::bigint) "
    "ON CONFLICT (day, name) DO UPDATE SET score = EXCLUDED.score, submission_id = EXCLUDED.submission_id "
    "WHERE EXCLUDED.score > daily_best_scores.score";
constexpr const char* upsertBestSql =
    "INSERT INTO best_scores (name, score, submission_id) VALUES ($1::text, $2::integer, $3::bigint) "
    "ON CONFLICT (name) DO UPDATE SET score = EXCLUDED.score, submission_id = EXCLUDED.submission_id "
    "WHERE EXCLUDED.score > best_scores.score";
// The replay's head says which simulation version played it (RoundRecord::HeadBytes).
static_assert(game::RoundRecord::HeadBytes == 20);
constexpr const char* selectBestSql =
    "SELECT best_scores.name, best_scores.score, "
    "CASE WHEN submissions.replay IS NULL THEN '' ELSE submissions.round_id END, "
    "encode(substring(submissions.replay from 1 for 20), 'hex'), coalesce(submissions.played_offline, false) "
    "FROM best_scores LEFT JOIN submissions ON submissions.id = best_scores.submission_id "
    "ORDER BY best_scores.score DESC, best_scores.submission_id ASC LIMIT $1::integer";
constexpr const char* selectDailyBestSql =
    "SELECT daily_best_scores.name, daily_best_scores.score, "
    "CASE WHEN submissions.replay IS NULL THEN '' ELSE submissions.round_id END, "
    "encode(substring(submissions.replay from 1 for 20), 'hex'), coalesce(submissions.played_offline, false) "
    "FROM daily_best_scores LEFT JOIN submissions ON submissions.id = daily_best_scores.submission_id "
    "WHERE daily_best_scores.day = $2::integer "
    "ORDER BY daily_best_scores.score DESC, daily_best_scores.submission_id ASC LIMIT $1::integer";
// The first process to keep a secret wins; every other one reads it back.
constexpr const char* keepSecretSql =
    "WITH kept AS (INSERT INTO board_secrets (name, value) VALUES ($1::text, $2::text) "
    "ON CONFLICT DO NOTHING RETURNING value) "
    "SELECT value FROM kept UNION ALL SELECT value FROM board_secrets WHERE name = $1::text";

std::string DayText(const std::optional<std::int32_t>& day) { return day ? std::to_string(*day) : std::string(); }

std::string HexOf(const std::string& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        text += digits[(static_cast<unsigned char>(byte) >> 4) & 0xF];
        text += digits[static_cast<unsigned char>(byte) & 0xF];
    }
    return text;
}

int HexDigit(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    return -1;
}

std::optional<std::string> BytesOfHex(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t index = 0; index < text.size(); index += 2) {
        const int high = HexDigit(text[index]);
        const int low = HexDigit(text[index + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes += static_cast<char>((high << 4) | low);
    }
    return bytes;
}

std::string RandomToken() {
    std::random_device device;
    std::string token;
    for (int index = 0; index < 16; ++index) token += "0123456789abcdef"[device() % 16];
    return token;
}

std::string ErrorText(pg_conn* connection) {
    std::string text = PQerrorMessage(connection);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

bool IsRetryable(const PGresult* result) {
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    if (!state) return false;
    const std::string code = state;
    return code == "40001" || code == "40P01";  // serialization failure, deadlock
}

Result RunPrepared(pg_conn* connection, const char* name, int count, const char* const* values,
                    const int* lengths) {
    static constexpr int formats[3] = {0, 0, 0};
    return Result(PQexecPrepared(connection, name, count, values, lengths, formats, 0));
}

}  // namespace

PostgresBoardStore::PostgresBoardStore(std::string address)
    : address_(std::move(address)), noticeToken_(RandomToken()) {
    try {
        Connect();
    } catch (...) {
        PQfinish(connection_);
        throw;
    }
}

PostgresBoardStore::~PostgresBoardStore() {
    listener_.reset();
    PQfinish(connection_);
}

void PostgresBoardStore::WatchChanges(std::function<void()> onChange) {
    listener_ = std::make_unique<PostgresChangeListener>(address_, noticeToken_, std::move(onChange));
}

void PostgresBoardStore::Connect() {
    PQfinish(connection_);
    connection_ = PQconnectdb(address_.c_str());
    if (PQstatus(connection_) != CONNECTION_OK) {
        // The address may hold a password, so only libpq's message is passed on.
        throw Failure("cannot connect to PostgreSQL: " + ErrorText(connection_));
    }
    Execute("SET client_min_messages = warning");
    Execute(schemaSql);
    PrepareStatements();
}

void PostgresBoardStore::EnsureConnected() {
    if (PQstatus(connection_) != CONNECTION_OK) Connect();
}

void PostgresBoardStore::PrepareStatements() {
    const std::pair<const char*, const char*> statements[] = {
        {"insert_submission", insertSubmissionSql},
        {"upsert_best", upsertBestSql},
        {"select_best", selectBestSql},
        {"upsert_daily_best", upsertDailyBestSql},
        {"select_daily_best", selectDailyBestSql},
        {"keep_secret", keepSecretSql},
        {"notify_change", "SELECT pg_notify($1::text, $2::text)"},
        {"submission_exists", "SELECT 1 FROM submissions WHERE id = $1::bigint"},
        {"round_exists", "SELECT 1 FROM submissions WHERE round_id = $1::text"},
        {"fingerprint_exists", "SELECT 1 FROM submissions WHERE replay_fingerprint = $1::text"},
        {"forget_expired_tickets", "DELETE FROM tickets WHERE expires_at <= $1::bigint"},
        {"insert_ticket",
         "INSERT INTO tickets (code, seed, issued_at, expires_at, address, spare, day) "
         "VALUES ($1::text, $2::text, $3::bigint, $4::bigint, $5::text, $6::boolean, NULLIF($7::text, '')::integer)"},
        {"forget_surplus_tickets", forgetSurplusTicketsSql},
        {"claim_ticket", claimTicketSql},
        {"live_ticket", "SELECT 1 FROM tickets WHERE code = $1::text AND expires_at > $2::bigint"},
        {"select_replay",
         "SELECT encode(replay, 'hex') FROM submissions WHERE round_id = $1::text AND replay IS NOT NULL "
         "AND (day IS NULL OR day < $2::integer)"},
    };
    for (const auto& [name, sql] : statements) {
        Result result(PQprepare(connection_, name, sql, 0, nullptr));
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
            throw Failure(std::string("PostgreSQL prepare ") + name + ": " + ErrorText(connection_));
        }
    }
}

void PostgresBoardStore::Execute(const char* sql) {
    Result result(PQexec(connection_, sql));
    const auto status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        throw Failure("PostgreSQL: " + ErrorText(connection_));
    }
}

void PostgresBoardStore::AddAll(const std::vector<Submission>& submissions) {
    // A connection found broken by an earlier batch is re-opened first, waiting a little for a
    // database that is just restarting.
    if (PQstatus(connection_) != CONNECTION_OK) ReconnectPatiently();
    std::string error;
    // A deadlock or serialization failure against another process, or a connection that turns
    // out to be dead (the database restarted since the last batch), is answered by trying the
    // batch once more; anything else goes back to the callers as a failure.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string firstId;
        const Attempt outcome = TryAddAll(submissions, firstId, error);
        if (outcome == Attempt::Stored) return;
        if (outcome == Attempt::Failed) throw Failure("PostgreSQL: " + error);
        if (outcome == Attempt::ConnectionLost) {
            ReconnectPatiently();
            // The connection may have died after the database took the COMMIT: then the batch
            // is stored, and storing it again would keep every score twice.
            if (!firstId.empty() && IsStored(firstId)) return;
        }
    }
    throw Failure("PostgreSQL: " + error);
}

void PostgresBoardStore::ReconnectPatiently() {
    // A restart of the database takes about a second; adds meanwhile wait in the queue rather
    // than being refused.
    constexpr auto patience = std::chrono::seconds(3);
    const auto deadline = std::chrono::steady_clock::now() + patience;
    auto pause = std::chrono::milliseconds(20);
    for (;;) {
        try {
            Connect();
            return;
        } catch (const Failure&) {
            if (std::chrono::steady_clock::now() + pause > deadline) throw;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(500));
    }
}

bool PostgresBoardStore::IsStored(const std::string& submissionId) {
    const char* values[] = {submissionId.c_str()};
    const int lengths[] = {static_cast<int>(submissionId.size())};
    Result result = RunPrepared(connection_, "submission_exists", 1, values, lengths);
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) throw Failure("PostgreSQL: " + ErrorText(connection_));
    return PQntuples(result.get()) == 1;
}

PostgresBoardStore::Attempt PostgresBoardStore::TryAddAll(const std::vector<Submission>& submissions,
                                                            std::string& firstId, std::string& error) {
    std::vector<Query> inserts;
    inserts.reserve(submissions.size() + 1);
    inserts.push_back({nullptr, "BEGIN", {}});
    for (const Submission& submission : submissions) {
        inserts.push_back({"insert_submission",
                           nullptr,
                           {submission.Name(), std::to_string(submission.Score()), submission.RoundId(),
                            HexOf(submission.Replay()), submission.ReplayFingerprint(), DayText(submission.Day()),
                            submission.PlayedOffline() ? "true" : "false"}});
    }
    const PipelineResults inserted = RunPipeline(inserts);
    if (!inserted.ok) return GiveUp(inserted, error);
    // The first row this batch really inserted; a repeated round inserts none.
    for (std::size_t index = 1; index < inserted.firstValues.size() && firstId.empty(); ++index) {
        firstId = inserted.firstValues[index];
    }

    // Rows of best_scores are locked in name order so two processes' batches cannot wait on
    // each other in a cycle; a stable sort keeps arrival order within one name.
    std::vector<std::size_t> order(submissions.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t left, std::size_t right) {
        return submissions[left].Name() < submissions[right].Name();
    });
    std::vector<Query> upserts;
    upserts.reserve(submissions.size() + 1);
    for (const std::size_t index : order) {
        // inserts[index + 1] is this submission's insert (BEGIN comes first); a round stored
        // before has no row and leaves the board as it is.
        if (inserted.firstValues[index + 1].empty()) continue;
        const std::optional<std::int32_t>& day = submissions[index].Day();
        if (day) {
            upserts.push_back({"upsert_daily_best", nullptr,
                               {submissions[index].Name(), inserts[index + 1].values[1], inserted.firstValues[index + 1],
                                std::to_string(*day)}});
        } else {
            upserts.push_back({"upsert_best", nullptr,
                               {submissions[index].Name(), inserts[index + 1].values[1], inserted.firstValues[index + 1]}});
        }
    }
    // Delivered at commit to every process listening; the token lets this one skip its own.
    upserts.push_back({"notify_change", nullptr, {PostgresChangeListener::channel, noticeToken_}});
    upserts.push_back({nullptr, "COMMIT", {}});
    const PipelineResults upserted = RunPipeline(upserts);
    if (!upserted.ok) return GiveUp(upserted, error);
    return Attempt::Stored;
}

PostgresBoardStore::Attempt PostgresBoardStore::GiveUp(const PipelineResults& results, std::string& error) {
    error = results.error;
    if (PQstatus(connection_) != CONNECTION_OK) return Attempt::ConnectionLost;
    Result rollback(PQexec(connection_, "ROLLBACK"));
    return results.retryable ? Attempt::Retry : Attempt::Failed;
}

PostgresBoardStore::PipelineResults PostgresBoardStore::RunPipeline(const std::vector<Query>& queries) {
    // Pipeline mode sends many queries before reading any answer, so a batch costs a few round
    // trips instead of one per score. A sync after every chunk keeps the answers waiting to be
    // read small enough that neither side's socket buffer can fill and stall the other.
    constexpr std::size_t chunkSize = 64;
    PipelineResults results;
    results.ok = true;
    if (PQenterPipelineMode(connection_) != 1) {
        results.ok = false;
        results.error = ErrorText(connection_);
        return results;
    }
    for (std::size_t first = 0; results.ok && first < queries.size(); first += chunkSize) {
        const std::size_t last = std::min(queries.size(), first + chunkSize);
        bool sent = true;
        for (std::size_t index = first; sent && index < last; ++index) sent = Send(queries[index]);
        if (!sent || PQpipelineSync(connection_) != 1) {
            results.ok = false;
            results.error = ErrorText(connection_);
            break;
        }
        for (std::size_t index = first; index < last; ++index) {
            // Each query answers with its result and then a null.
            Result result(PQgetResult(connection_));
            if (!result) {
                results.ok = false;
                results.error = ErrorText(connection_);
                break;
            }
            const auto status = PQresultStatus(result.get());
            if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
                results.firstValues.emplace_back(PQntuples(result.get()) == 1 ? PQgetvalue(result.get(), 0, 0) : "");
            } else if (results.ok) {
                results.ok = false;
                std::string message = PQresultErrorMessage(result.get());
                while (!message.empty() && message.back() == '\n') message.pop_back();
                results.error = message.empty() ? ErrorText(connection_) : message;
                results.retryable = IsRetryable(result.get());
            }
            Result EndOfQuery(PQgetResult(connection_));
        }
        // Then the sync's own result.
        for (;;) {
            Result result(PQgetResult(connection_));
            if (!result || PQresultStatus(result.get()) == PGRES_PIPELINE_SYNC) break;
        }
    }
    PQexitPipelineMode(connection_);
    return results;
}

bool PostgresBoardStore::Send(const Query& query) {
    if (!query.preparedStatement) {
        return PQsendQueryParams(connection_, query.sql, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    }
    // Every value travels as a parameter, never inside the SQL text; libpq copies them before
    // returning.
    std::vector<const char*> pointers;
    std::vector<int> lengths;
    for (const std::string& value : query.values) {
        pointers.push_back(value.c_str());
        lengths.push_back(static_cast<int>(value.size()));
    }
    const std::vector<int> formats(query.values.size(), 0);
    return PQsendQueryPrepared(connection_, query.preparedStatement, static_cast<int>(query.values.size()),
                               pointers.data(), lengths.data(), formats.data(), 0) == 1;
}

std::vector<BoardEntry> PostgresBoardStore::Best(std::size_t limit) {
    EnsureConnected();
    const std::string limitText = std::to_string(limit);
    const char* values[] = {limitText.c_str()};
    const int lengths[] = {static_cast<int>(limitText.size())};
    Result result = RunPrepared(connection_, "select_best", 1, values, lengths);
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK && PQstatus(connection_) != CONNECTION_OK) {
        // Found dead (the database restarted): once more on a fresh connection.
        ReconnectPatiently();
        result = RunPrepared(connection_, "select_best", 1, values, lengths);
    }
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) throw Failure("PostgreSQL: " + ErrorText(connection_));
    return EntriesOf(result.get());
}

std::vector<BoardEntry> PostgresBoardStore::DailyBest(std::int32_t day, std::size_t limit) {
    const Result result(RunLookup("select_daily_best", {std::to_string(limit), std::to_string(day)}));
    return EntriesOf(result.get());
}

std::string PostgresBoardStore::KeepSecret(const std::string& name, const std::string& candidate) {
    // A process starting at the same moment may keep its own after this statement's snapshot was
    // taken: then neither part finds a row, and the statement run again sees that one's.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Result result(RunLookup("keep_secret", {name, candidate}));
        if (PQntuples(result.get()) > 0) {
            return std::string(PQgetvalue(result.get(), 0, 0),
                               static_cast<std::size_t>(PQgetlength(result.get(), 0, 0)));
        }
    }
    throw Failure("PostgreSQL: the board's secret was neither kept nor found");
}

std::vector<BoardEntry> PostgresBoardStore::EntriesOf(const pg_result* result) {
    std::vector<BoardEntry> entries;
    const int rows = PQntuples(result);
    entries.reserve(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        std::int32_t score = 0;
        const char* scoreText = PQgetvalue(result, row, 1);
        std::from_chars(scoreText, scoreText + PQgetlength(result, row, 1), score);
        entries.push_back({std::string(PQgetvalue(result, row, 0),
                                       static_cast<std::size_t>(PQgetlength(result, row, 0))),
                           score,
                           std::string(PQgetvalue(result, row, 2),
                                       static_cast<std::size_t>(PQgetlength(result, row, 2)))});
        if (!PQgetisnull(result, row, 3) && !entries.back().replayRoundId.empty()) {
            const auto head = BytesOfHex(std::string_view(PQgetvalue(result, row, 3),
                                                          static_cast<std::size_t>(PQgetlength(result, row, 3))));
            if (head) entries.back().replayVersion = game::RoundRecord::SimulationVersionInHead(*head);
            entries.back().playedOffline = PQgetvalue(result, row, 4)[0] == 't';
        }
    }
    return entries;
}

PGresult* PostgresBoardStore::RunLookup(const char* statement, const std::string& value) {
    return RunLookup(statement, std::vector<std::string>{value});
}

PGresult* PostgresBoardStore::RunLookup(const char* statement, const std::vector<std::string>& values) {
    EnsureConnected();
    std::vector<const char*> pointers;
    std::vector<int> lengths;
    for (const std::string& value : values) {
        pointers.push_back(value.c_str());
        lengths.push_back(static_cast<int>(value.size()));
    }
    const int count = static_cast<int>(values.size());
    const std::vector<int> formats(values.size(), 0);
    const auto run = [&] {
        return Result(PQexecPrepared(connection_, statement, count, pointers.data(), lengths.data(), formats.data(), 0));
    };
    Result result = run();
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK && PQstatus(connection_) != CONNECTION_OK) {
        ReconnectPatiently();
        result = run();
    }
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) throw Failure("PostgreSQL: " + ErrorText(connection_));
    return result.release();
}

BoardStore::ReplayUse PostgresBoardStore::ReplayUseOf(const std::string& roundId, const std::string& fingerprint) {
    if (!roundId.empty() && PQntuples(Result(RunLookup("round_exists", roundId)).get()) > 0) {
        return ReplayUse::RoundStored;
    }
    if (!fingerprint.empty() && PQntuples(Result(RunLookup("fingerprint_exists", fingerprint)).get()) > 0) {
        return ReplayUse::ReplayStored;
    }
    return ReplayUse::None;
}

std::optional<std::string> PostgresBoardStore::Replay(const std::string& roundId, std::int32_t firstOpenDay) {
    const Result result(RunLookup("select_replay", {roundId, std::to_string(firstOpenDay)}));
    if (PQntuples(result.get()) == 0) return std::nullopt;
    const auto bytes = BytesOfHex(std::string_view(PQgetvalue(result.get(), 0, 0),
                                                     static_cast<std::size_t>(PQgetlength(result.get(), 0, 0))));
    if (!bytes) throw Failure("PostgreSQL: a stored replay is not hexadecimal");
    return bytes;
}

void PostgresBoardStore::AddTicket(const StoredTicket& ticket, const std::string& address, std::size_t keepPerAddress,
                                   std::int64_t nowMilliseconds) {
    if (PQstatus(connection_) != CONNECTION_OK) ReconnectPatiently();
    const std::vector<Query> queries = {
        {nullptr, "BEGIN", {}},
        {"forget_expired_tickets", nullptr, {std::to_string(nowMilliseconds)}},
        {"insert_ticket",
         nullptr,
         {ticket.code, std::to_string(ticket.seed), std::to_string(ticket.issuedAtMilliseconds),
          std::to_string(ticket.expiresAtMilliseconds), address, ticket.spare ? "true" : "false", DayText(ticket.day)}},
        {"forget_surplus_tickets", nullptr, {address, std::to_string(keepPerAddress), ticket.spare ? "true" : "false"}},
        {nullptr, "COMMIT", {}},
    };
    // A ticket is worth one more try on a fresh connection, never two: the player asks again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const PipelineResults results = RunPipeline(queries);
        if (results.ok) return;
        std::string error;
        const Attempt outcome = GiveUp(results, error);
        if (outcome == Attempt::Failed || attempt == 1) throw Failure("PostgreSQL: " + error);
        if (outcome == Attempt::ConnectionLost) ReconnectPatiently();
    }
}

BoardStore::TicketClaimResult PostgresBoardStore::ClaimTicket(const std::string& code, const std::string& roundId,
                                                              std::int64_t nowMilliseconds) {
    TicketClaimResult claimed;
    const std::string now = std::to_string(nowMilliseconds);
    const Result result(RunLookup("claim_ticket", {code, roundId, now}));
    if (PQntuples(result.get()) == 1) {
        const auto field = [&](int column) {
            return std::string_view(PQgetvalue(result.get(), 0, column),
                                    static_cast<std::size_t>(PQgetlength(result.get(), 0, column)));
        };
        const std::string_view seed = field(0);
        const std::string_view issued = field(1);
        const std::string_view expires = field(2);
        std::from_chars(seed.data(), seed.data() + seed.size(), claimed.ticket.seed);
        std::from_chars(issued.data(), issued.data() + issued.size(), claimed.ticket.issuedAtMilliseconds);
        std::from_chars(expires.data(), expires.data() + expires.size(), claimed.ticket.expiresAtMilliseconds);
        claimed.ticket.spare = field(3) == "t";
        if (!PQgetisnull(result.get(), 0, 4)) {
            std::int32_t day = 0;
            const std::string_view dayText = field(4);
            std::from_chars(dayText.data(), dayText.data() + dayText.size(), day);
            claimed.ticket.day = day;
        }
        claimed.ticket.code = code;
        claimed.claim = TicketClaim::Granted;
        return claimed;
    }
    const Result live(RunLookup("live_ticket", {code, now}));
    claimed.claim = PQntuples(live.get()) > 0 ? TicketClaim::UsedByAnotherRound : TicketClaim::Unknown;
    return claimed;
}

}  // namespace chompstop::server
