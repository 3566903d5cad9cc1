// chompstop-verification-flood: how long an honest round waits for its verification while four
// client addresses flood the verifier with the costliest records they can make, with the
// per-address CPU budget on and off. A timed run, in the process: the verifier, the store
// (SQLite in a scratch directory) and the tickets are the service's own; the tickets are put in
// the store as if issued hours ago, so that the flood needs no waiting for them.
//
// The costliest record a sender can make on a board that deals every round: one on a real
// ticket, dealt from its seed, whose round never ends (paused from outside after a few seconds)
// and that has as many frames as a record may, each as short as a display's frame can be; its
// game time (2.3 hours) has passed since the ticket, so it is played until the time limit or its
// last frame. The honest rounds are the autoplay's, each on its own ticket.
//
//   chompstop-verification-flood --assets DIR --rounds DIR --seed S [--seconds N]
// DIR holds round-N.replay from `chompstop --headless --autoplay --seed S --rounds K --keep-rounds DIR`
// (round N was dealt from seed S + N - 1).
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/clock.h"
#include "engine/storage/atomic_file.h"
#include "engine/ui/interface_motion_file.h"
#include "replay_verifier.h"
#include "sqlite_board_store.h"

namespace {

using namespace chompstop::server;
using Clock = std::chrono::steady_clock;

struct HonestRound {
    std::string bytes;
    std::uint64_t seed = 0;
    std::chrono::milliseconds lasted{0};
};

std::chrono::milliseconds Lasted(const game::RoundRecord& record) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::duration<double>(engine::Clock::TicksToSeconds(record.GameTicks())));
}

std::int64_t Milliseconds(TicketBook::Clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

struct Result {
    std::vector<double> honestMilliseconds;
    int honestStored = 0;
    int floodSent = 0;
    int floodRefusedForBudget = 0;
    int floodPlayed = 0;
};

Result Run(const std::filesystem::path& scratch, const std::string& assets, const std::vector<HonestRound>& honest,
           int flooders, double cpuMillisecondsPerSecond, int seconds) {
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    engine::InterfaceMotions motions;
    std::string error;
    if (!engine::LoadInterfaceMotions(assets + "/animation/interface_motion.json", motions, error)) {
        std::fprintf(stderr, "cannot read the interface motions: %s\n", error.c_str());
        std::exit(1);
    }
    Log log(std::fopen("/dev/null", "w"));
    BoardCache cache;
    GroupCommitWriter writer(std::make_unique<SqliteBoardStore>(scratch / "board.sqlite3"), cache, log,
                             {512, 20000, std::chrono::milliseconds(1000)});
    TicketBook tickets({}, TicketBook::Clock::now);
    const RoundReplayer replayer(motions, scratch / "rounds");
    ReplayVerifier verifier({.workers = 2,
                             .maxWaiting = 64,
                             .timeLimit = std::chrono::milliseconds(5000),
                             .ticketRequired = true,
                             .cpuSecondsPerSecond = cpuMillisecondsPerSecond / 1000,
                             .cpuBurstSeconds = 0.25},
                            ReplayRules{}, replayer, tickets, cache, writer, log);

    std::atomic<int> codes{0};
    // A ticket as the board keeps it, issued `ago` before now.
    const auto plant = [&](std::uint64_t seed, std::chrono::milliseconds ago, bool spare) {
        BoardStore::StoredTicket ticket;
        char code[40];
        std::snprintf(code, sizeof code, "%032x", codes.fetch_add(1) + 1);
        ticket.code = code;
        ticket.seed = seed;
        const auto now = TicketBook::Clock::now();
        ticket.issuedAtMilliseconds = Milliseconds(now) - ago.count();
        ticket.expiresAtMilliseconds = Milliseconds(now) + 3600000;
        ticket.spare = spare;
        std::promise<void> done;
        writer.RunOnStore([&](BoardStore* store) {
            store->AddTicket(ticket, "bench", 1000000, Milliseconds(now));
            done.set_value();
        });
        done.get_future().get();
        return ticket.code;
    };

    // The flood's record: the first honest round's start, paused from outside at frame 200 and
    // never resumed (no press after it), padded to the most frames a record may have at 2 ms each.
    game::RoundRecord costly = *game::RoundRecord::Decode(honest.front().bytes);
    costly.pauses.push_back({200, true});
    std::erase_if(costly.presses, [](const game::RoundRecord::Press& press) { return press.frame >= 200; });
    std::erase_if(costly.controlPresses, [](const game::RoundRecord::Press& press) { return press.frame >= 200; });
    costly.frames.push_back({engine::Clock::TicksPerSecond / 500, game::RoundRecord::MaxFrames - costly.FrameCount()});
    const std::chrono::milliseconds costlyLasted = Lasted(costly);

    Result result;
    std::atomic<bool> flooding = true;
    std::atomic<int> sent{0};
    std::atomic<int> budgetRefusals{0};
    std::atomic<int> played{0};
    std::vector<std::thread> floods;
    for (int address = 0; address < flooders; ++address) {
        floods.emplace_back([&, address] {
            int index = 0;
            while (flooding.load()) {
                // A distinct claimed end each time, so no record is taken for a copy of another.
                game::RoundRecord record = costly;
                record.endHash += static_cast<std::uint64_t>(address * 1000000 + ++index);
                ReplayVerifier::Request request{"Flood", "flood-" + std::to_string(address) + "-" + std::to_string(index),
                                                plant(honest.front().seed, costlyLasted + std::chrono::minutes(1), true),
                                                game::RoundRecord::Encode(record), "198.51.100." + std::to_string(address + 1)};
                std::promise<Reply> answered;
                verifier.Submit(std::move(request), [&answered](Reply reply) { answered.set_value(std::move(reply)); });
                const Reply reply = answered.get_future().get();
                ++sent;
                if (reply.status == boost::beast::http::status::too_many_requests) {
                    ++budgetRefusals;
                    // Straight back with the next one, at the most requests an address may make
                    // (the service's rate limit, 20 a second).
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                } else if (reply.status == boost::beast::http::status::bad_request) {
                    ++played;
                }
            }
        });
    }
    // The flood is under way before the honest rounds come, one every 250 ms.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    std::size_t next = 0;
    while (Clock::now() < end && next < honest.size()) {
        const HonestRound& round = honest[next];
        ReplayVerifier::Request request{"Honest", "honest-" + std::to_string(next),
                                        plant(round.seed, round.lasted + std::chrono::seconds(2), false), round.bytes,
                                        "203.0.113." + std::to_string(next % 200 + 1)};
        const auto started = Clock::now();
        std::promise<Reply> answered;
        verifier.Submit(std::move(request), [&answered](Reply reply) { answered.set_value(std::move(reply)); });
        const Reply reply = answered.get_future().get();
        result.honestMilliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
        if (reply.body == "OK\n") {
            ++result.honestStored;
        } else {
            std::fprintf(stderr, "honest round %zu: %s", next, reply.body.c_str());
        }
        ++next;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    flooding = false;
    verifier.Abandon();
    for (std::thread& flood : floods) flood.join();
    verifier.Stop();
    writer.Stop();
    result.floodSent = sent;
    result.floodRefusedForBudget = budgetRefusals;
    result.floodPlayed = played;
    std::filesystem::remove_all(scratch);
    return result;
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(share * static_cast<double>(values.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets = "assets";
    std::string roundsDirectory;
    std::uint64_t seed = 0;
    int seconds = 20;
    for (int index = 1; index + 1 < argc; index += 2) {
        const std::string argument = argv[index];
        if (argument == "--assets") assets = argv[index + 1];
        else if (argument == "--rounds") roundsDirectory = argv[index + 1];
        else if (argument == "--seed") seed = std::stoull(argv[index + 1]);
        else if (argument == "--seconds") seconds = std::stoi(argv[index + 1]);
    }
    std::vector<HonestRound> honest;
    for (int round = 1;; ++round) {
        const std::optional<std::string> bytes =
            engine::ReadWholeFile(roundsDirectory + "/round-" + std::to_string(round) + ".replay");
        if (!bytes) break;
        const std::optional<game::RoundRecord> record = game::RoundRecord::Decode(*bytes);
        if (!record) continue;
        honest.push_back({*bytes, seed + static_cast<std::uint64_t>(round - 1), Lasted(*record)});
    }
    if (honest.empty()) {
        std::fprintf(stderr, "usage: chompstop-verification-flood --assets DIR --rounds DIR --seed S [--seconds N]\n");
        return 2;
    }
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("chompstop-flood-" + std::to_string(::getpid()));
    std::printf("%zu honest rounds, one every 250 ms for %d s, 2 workers\n", honest.size(), seconds);
    struct Setting {
        int flooders;
        double budget;
        const char* what;
    };
    for (const Setting setting : {Setting{0, 20, "no flood, budget 20 ms/s per address"},
                                  Setting{4, 20, "4 addresses flooding, budget 20 ms/s per address"},
                                  Setting{4, 0, "4 addresses flooding, budget off"}}) {
        const Result result = Run(scratch, assets, honest, setting.flooders, setting.budget, seconds);
        std::printf("%s: honest rounds %zu (%d stored): p50 %.1f ms, p90 %.1f ms, max %.1f ms; "
                    "flood records %d answered: %d refused for the budget, %d played and refused\n",
                    setting.what, result.honestMilliseconds.size(), result.honestStored,
                    Percentile(result.honestMilliseconds, 0.5), Percentile(result.honestMilliseconds, 0.9),
                    Percentile(result.honestMilliseconds, 1.0), result.floodSent, result.floodRefusedForBudget,
                    result.floodPlayed);
    }
    return 0;
}
