#include "postgres_verification_jobs.h"

#include <libpq-fe.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <string_view>

#include "board_store.h"

namespace chompstop::server {
namespace http = boost::beast::http;

namespace {

struct ConnectionCloser {
    void operator()(PGconn* connection) const { PQfinish(connection); }
};
using Connection = std::unique_ptr<PGconn, ConnectionCloser>;

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// Created under the same lock as the board's own tables, so that processes starting at once do
// not collide in the catalogue. A job carries what the verifier needs of the submission; its
// answer is the reply the front sends on.
constexpr const char* schemaSql = R"sql(
BEGIN;
SELECT pg_advisory_xact_lock(727372);
CREATE TABLE IF NOT EXISTS verification_jobs (
    id BIGSERIAL PRIMARY KEY,
    name TEXT NOT NULL,
    round_id TEXT NOT NULL,
    ticket TEXT NOT NULL,
    address TEXT NOT NULL,
    record BYTEA NOT NULL,
    posted_at TIMESTAMPTZ NOT NULL DEFAULT now(),
    expires_at TIMESTAMPTZ NOT NULL,
    state TEXT NOT NULL DEFAULT 'waiting',
    status INTEGER,
    body TEXT,
    retry_after TEXT
);
CREATE INDEX IF NOT EXISTS verification_jobs_waiting ON verification_jobs (id) WHERE state = 'waiting';
CREATE INDEX IF NOT EXISTS verification_jobs_by_expiry ON verification_jobs (expires_at);
COMMIT;
)sql";

// The job's notice goes out with the insert's commit.
constexpr const char* postSql =
    "WITH job AS (INSERT INTO verification_jobs (name, round_id, ticket, address, record, expires_at) "
    "VALUES ($1::text, $2::text, $3::text, $4::text, $5::bytea, now() + $6::bigint * interval '1 millisecond') "
    "RETURNING id) SELECT id::text, pg_notify('chompstop_verification_jobs', id::text) FROM job";
// A job past its front's deadline has no one waiting for it, and is not played.
constexpr const char* takeSql =
    "SELECT id::text, name, round_id, ticket, address, record FROM verification_jobs "
    "WHERE state = 'waiting' AND expires_at > now() ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED";
constexpr const char* answerSql =
    "WITH answered AS (UPDATE verification_jobs SET state = 'answered', status = $2::integer, body = $3::text, "
    "retry_after = $4::text WHERE id = $1::bigint RETURNING id) "
    "SELECT pg_notify('chompstop_verification_answers', id::text) FROM answered";
constexpr const char* answersSql =
    "SELECT id::text, status, body, retry_after FROM verification_jobs "
    "WHERE id = ANY($1::bigint[]) AND state = 'answered'";
constexpr const char* forgetSql = "DELETE FROM verification_jobs WHERE id = ANY($1::bigint[])";
// A job a verifier is playing now is left to it; its answer is forgotten with the stale ones.
constexpr const char* withdrawSql =
    "DELETE FROM verification_jobs WHERE id IN (SELECT id FROM verification_jobs WHERE id = $1::bigint "
    "AND state = 'waiting' FOR UPDATE SKIP LOCKED)";
// Answers no one fetched (their front stopped or gave up) and jobs no one played.
constexpr const char* forgetStaleSql =
    "DELETE FROM verification_jobs WHERE expires_at < now() - interval '10 minutes'";

std::string ErrorText(PGconn* connection) {
    std::string text = PQerrorMessage(connection);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// Runs a statement with text values (the record, when given, as binary) and a text result.
Result Run(PGconn* connection, const char* sql, const std::vector<std::string>& values, int binaryIndex = -1,
           int resultFormat = 0) {
    std::vector<const char*> pointers;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (std::size_t index = 0; index < values.size(); ++index) {
        pointers.push_back(values[index].c_str());
        lengths.push_back(static_cast<int>(values[index].size()));
        formats.push_back(static_cast<int>(index) == binaryIndex ? 1 : 0);
    }
    return Result(PQexecParams(connection, sql, static_cast<int>(values.size()), nullptr, pointers.data(),
                               lengths.data(), formats.data(), resultFormat));
}

bool Succeeded(const Result& result) {
    const ExecStatusType status = PQresultStatus(result.get());
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

std::string Value(const Result& result, int row, int column) {
    return std::string(PQgetvalue(result.get(), row, column),
                       static_cast<std::size_t>(PQgetlength(result.get(), row, column)));
}

std::optional<std::int64_t> IdOf(std::string_view text) {
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return id;
}

std::string ArrayOf(const std::vector<std::int64_t>& ids) {
    std::string text = "{";
    for (const std::int64_t id : ids) {
        if (text.size() > 1) text += ',';
        text += std::to_string(id);
    }
    return text + "}";
}

// A connection that listens on `channel`, or nothing (with the reason in `error`).
Connection Listening(const std::string& address, const char* channel, std::string& error) {
    Connection connection(PQconnectdb(address.c_str()));
    if (PQstatus(connection.get()) != CONNECTION_OK) {
        // The address may hold a password, so only libpq's message is passed on.
        error = ErrorText(connection.get());
        return nullptr;
    }
    // A job lives for one round's wait: a commit of one lost in a crash of the database costs a
    // 503 or a job played again (whose stored round is answered as stored), never a score, so
    // its commits do not wait for the disk. The round itself is stored by the board's writer,
    // on a connection of its own with the store's durable commits.
    const Result durability(PQexec(connection.get(), "SET synchronous_commit = off"));
    const Result listening(PQexec(connection.get(), (std::string("LISTEN ") + channel).c_str()));
    if (!Succeeded(listening)) {
        error = ErrorText(connection.get());
        return nullptr;
    }
    return connection;
}

// The ids the notices waiting on the connection carry.
std::vector<std::int64_t> NoticedIds(PGconn* connection) {
    std::vector<std::int64_t> ids;
    PQconsumeInput(connection);
    while (PGnotify* notice = PQnotifies(connection)) {
        if (const std::optional<std::int64_t> id = IdOf(notice->extra)) ids.push_back(*id);
        PQfreemem(notice);
    }
    return ids;
}

}  // namespace

PostgresVerificationJobs::PostgresVerificationJobs(std::string address, Limits limits, ReplayVerifier* verifier,
                                                   Log& log)
    : address_(std::move(address)), limits_(limits), verifier_(verifier), log_(log) {
    {
        const Connection connection(PQconnectdb(address_.c_str()));
        if (PQstatus(connection.get()) != CONNECTION_OK) {
            throw BoardStore::Failure("cannot connect to PostgreSQL: " + ErrorText(connection.get()));
        }
        const Result notices(PQexec(connection.get(), "SET client_min_messages = warning"));
        const Result schema(PQexec(connection.get(), schemaSql));
        if (!Succeeded(schema)) throw BoardStore::Failure("PostgreSQL: " + ErrorText(connection.get()));
    }
    stopDescriptor_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    postDescriptor_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (stopDescriptor_ < 0 || postDescriptor_ < 0) {
        if (stopDescriptor_ >= 0) close(stopDescriptor_);
        if (postDescriptor_ >= 0) close(postDescriptor_);
        throw BoardStore::Failure("cannot make the verification queue's wake-up descriptors");
    }
    if (limits_.takesRounds) front_ = std::thread([this] { RunFront(); });
    if (verifier_) {
        for (std::size_t index = 0; index < limits_.verifierThreads; ++index) {
            verifiers_.emplace_back([this] { RunVerifier(); });
        }
    }
}

PostgresVerificationJobs::~PostgresVerificationJobs() {
    Stop();
    close(stopDescriptor_);
    close(postDescriptor_);
}

void PostgresVerificationJobs::AnswerBusy(Deliver& deliver, std::string text) {
    pending_.fetch_sub(1);
    deliver(Reply::Busy(std::move(text)));
}

void PostgresVerificationJobs::Submit(VerificationRequest request, Deliver deliver) {
    if (stopping_ || !limits_.takesRounds) {
        deliver(Reply::Busy("The service is stopping; send the round again shortly."));
        return;
    }
    if (pending_.fetch_add(1) >= limits_.maxWaiting) {
        AnswerBusy(deliver, "Busy: every verifier is at work; send the round again shortly.");
        return;
    }
    {
        std::unique_lock lock(mutex_);
        // The front stopped after the look above: it takes no more rounds.
        if (frontEnded_) {
            lock.unlock();
            AnswerBusy(deliver, "The service is stopping; send the round again shortly.");
            return;
        }
        toPost_.push_back({std::move(request), std::move(deliver)});
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(postDescriptor_, &one, sizeof one);
}

void PostgresVerificationJobs::Abandon() {
    if (stopping_.exchange(true)) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(stopDescriptor_, &one, sizeof one);
    if (verifier_) verifier_->Abandon();
}

void PostgresVerificationJobs::Stop() {
    Abandon();
    if (front_.joinable()) front_.join();
    for (std::thread& thread : verifiers_) {
        if (thread.joinable()) thread.join();
    }
}

bool PostgresVerificationJobs::Await(bool front, int socket, std::chrono::steady_clock::duration timeout) const {
    // A negative descriptor is left out by poll: the post descriptor wakes only the front.
    pollfd descriptors[3] = {{stopDescriptor_, POLLIN, 0}, {front ? postDescriptor_ : -1, POLLIN, 0}, {socket, POLLIN, 0}};
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
    poll(descriptors, 3, static_cast<int>(std::clamp<long long>(milliseconds, 0, 60000)));
    return socket >= 0 && (descriptors[2].revents & POLLIN) != 0;
}

void PostgresVerificationJobs::RunFront() {
    using Clock = std::chrono::steady_clock;
    std::map<std::int64_t, Waiting> waiting;
    Connection connection;
    auto nextConnect = Clock::now();
    auto nextRecheck = Clock::now() + limits_.recheck;
    auto nextCleanup = Clock::now();
    const std::string timeout = std::to_string(limits_.answerTimeout.count());
    const std::string timeoutSeconds = std::to_string((limits_.answerTimeout.count() + 999) / 1000);

    while (!stopping_) {
        if (!connection || PQstatus(connection.get()) != CONNECTION_OK) {
            connection.reset();
            if (Clock::now() >= nextConnect) {
                std::string error;
                connection = Listening(address_, answersChannel, error);
                nextConnect = Clock::now() + std::chrono::seconds(1);
                if (!connection) log_.Line("verification jobs: cannot reach PostgreSQL: " + error);
                // Answers written while no one listened are fetched at once.
                nextRecheck = Clock::now();
            }
        }

        // Reset before taking the list: a round added after the take wakes the next wait.
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t drained = read(postDescriptor_, &count, sizeof count);
        std::vector<Posting> posting;
        {
            const std::lock_guard lock(mutex_);
            posting.swap(toPost_);
        }
        for (Posting& post : posting) {
            std::optional<std::int64_t> id;
            if (connection) {
                const VerificationRequest& request = post.request;
                const Result posted =
                    Run(connection.get(), postSql,
                        {request.name, request.roundId, request.ticket, request.address, request.bytes, timeout}, 4);
                if (Succeeded(posted) && PQntuples(posted.get()) == 1) id = IdOf(Value(posted, 0, 0));
                if (!id) log_.Line("posting a verification job failed: " + ErrorText(connection.get()));
            }
            if (!id) {
                AnswerBusy(post.deliver, "The round could not be verified; try again.");
                continue;
            }
            waiting.emplace(*id, Waiting{std::move(post.deliver), Clock::now() + limits_.answerTimeout});
        }

        // Answers: those whose notice came, and on the timer every one still waited for.
        std::vector<std::int64_t> asked;
        if (connection) {
            for (const std::int64_t id : NoticedIds(connection.get())) {
                if (waiting.count(id)) asked.push_back(id);
            }
            if (Clock::now() >= nextRecheck) {
                asked.clear();
                for (const auto& [id, entry] : waiting) asked.push_back(id);
                nextRecheck = Clock::now() + limits_.recheck;
            }
        }
        if (!asked.empty()) {
            const Result answers = Run(connection.get(), answersSql, {ArrayOf(asked)});
            if (Succeeded(answers)) {
                std::vector<std::int64_t> fetched;
                for (int row = 0; row < PQntuples(answers.get()); ++row) {
                    const std::optional<std::int64_t> id = IdOf(Value(answers, row, 0));
                    const auto found = id ? waiting.find(*id) : waiting.end();
                    if (found == waiting.end()) continue;
                    const int status = std::atoi(PQgetvalue(answers.get(), row, 1));
                    Reply reply = Reply::Text(static_cast<http::status>(status), Value(answers, row, 2));
                    reply.headers.emplace_back(http::field::cache_control, "no-store");
                    if (std::string retryAfter = Value(answers, row, 3); !retryAfter.empty()) {
                        reply.headers.emplace_back(http::field::retry_after, std::move(retryAfter));
                    }
                    pending_.fetch_sub(1);
                    found->second.deliver(std::move(reply));
                    waiting.erase(found);
                    fetched.push_back(*id);
                }
                if (!fetched.empty()) Run(connection.get(), forgetSql, {ArrayOf(fetched)});
            }
        }

        // Rounds no verifier answered in time; their jobs are withdrawn unless one is at work.
        const auto now = Clock::now();
        for (auto entry = waiting.begin(); entry != waiting.end();) {
            if (entry->second.deadline > now) {
                ++entry;
                continue;
            }
            if (connection) Run(connection.get(), withdrawSql, {std::to_string(entry->first)});
            AnswerBusy(entry->second.deliver, "No verifier answered within " + timeoutSeconds +
                                                  " s (verification_answer_timeout_ms); send the round again shortly.");
            entry = waiting.erase(entry);
        }
        if (connection && now >= nextCleanup) {
            Run(connection.get(), forgetStaleSql, {});
            nextCleanup = now + std::chrono::minutes(1);
        }

        auto wakeAt = connection ? nextRecheck : nextConnect;
        for (const auto& [id, entry] : waiting) wakeAt = std::min(wakeAt, entry.deadline);
        Await(true, connection ? PQsocket(connection.get()) : -1, wakeAt - Clock::now());
    }

    // Stopping: every round still waited for is answered; a verifier may still store it, and
    // the round sent again is then answered as stored.
    const std::string stopping = "The service is stopping; send the round again shortly.";
    for (auto& [id, entry] : waiting) AnswerBusy(entry.deliver, stopping);
    std::vector<Posting> posting;
    {
        const std::lock_guard lock(mutex_);
        frontEnded_ = true;
        posting.swap(toPost_);
    }
    for (Posting& post : posting) AnswerBusy(post.deliver, stopping);
}

void PostgresVerificationJobs::RunVerifier() {
    Connection connection;
    while (!stopping_) {
        if (!connection || PQstatus(connection.get()) != CONNECTION_OK) {
            std::string error;
            connection = Listening(address_, jobsChannel, error);
            if (!connection) {
                log_.Line("verification jobs: cannot reach PostgreSQL: " + error);
                Await(false, -1, std::chrono::seconds(1));
                continue;
            }
        }
        PGconn* database = connection.get();

        const Result begun(PQexec(database, "BEGIN"));
        // Binary results: the record comes as its bytes, the text columns as they are.
        const Result taken = Run(database, takeSql, {}, -1, 1);
        if (!Succeeded(begun) || !Succeeded(taken)) {
            const bool lost = PQstatus(database) != CONNECTION_OK;
            if (!lost) log_.Line("taking a verification job failed: " + ErrorText(database));
            const Result rollback(PQexec(database, "ROLLBACK"));
            // A lost connection is opened again at once; any other failure is tried again later.
            if (!lost) Await(false, -1, limits_.recheck);
            continue;
        }
        if (PQntuples(taken.get()) == 0) {
            const Result ended(PQexec(database, "COMMIT"));
            // A job posted since the look is woken for; one let go by a verifier that died is
            // found on the timer.
            if (!NoticedIds(database).empty()) continue;
            if (Await(false, PQsocket(database), limits_.recheck)) NoticedIds(database);
            continue;
        }

        const std::string id = Value(taken, 0, 0);
        const VerificationRequest request{Value(taken, 0, 1), Value(taken, 0, 2), Value(taken, 0, 3),
                                          Value(taken, 0, 5), Value(taken, 0, 4)};
        const Reply reply = verifier_->Verify(request);
        if (stopping_) {
            // Abandoned mid-round: the job goes back to the table for another verifier.
            const Result rollback(PQexec(database, "ROLLBACK"));
            break;
        }
        std::string retryAfter;
        for (const auto& [field, value] : reply.headers) {
            if (field == http::field::retry_after) retryAfter = value;
        }
        const Result answered = Run(database, answerSql,
                                    {id, std::to_string(static_cast<unsigned>(reply.status)), reply.body, retryAfter});
        const Result committed(PQexec(database, "COMMIT"));
        if (!Succeeded(answered) || !Succeeded(committed)) {
            // The job stays waiting (or another verifier's); its round, if stored, is answered as
            // stored when it is taken again.
            log_.Line("answering a verification job failed: " + ErrorText(database));
            const Result rollback(PQexec(database, "ROLLBACK"));
        }
    }
}

}  // namespace chompstop::server
