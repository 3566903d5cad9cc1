// Load-test client for the leaderboard service (and, for comparison, any static file server).
// Keeps a fixed number of keep-alive connections busy, each sending its next request as soon as
// the previous answer arrived, until a request count or a time limit is reached.
//
//   chompstop-loadtest --port N [--host 127.0.0.1] [--connections 64] [--threads 2]
//                      [--seconds 5] [--max-requests 1000000] (--target PATH | --add)
//                      [--save-body FILE] [--source ADDRESS] [--record FILE]
//
// --add sends "/lb/<CHOMPSTOP_WRITE_CODE>/add/<name>/<score>" with a new name per request.
// --source binds the connections to a local address; --record writes "<name> <status>" per add
// (or "<target> <status>" per request) to FILE, for checking afterwards what was answered how.
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "load_report.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using Clock = std::chrono::steady_clock;

struct Plan {
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;
    int connections = 64;
    int threads = 2;
    double seconds = 5;
    std::uint64_t maxRequests = 1000000;
    std::string target;
    std::string addPrefix;  // set for adds
    std::string saveBody;   // file that receives one answer's body
    std::string source;     // local address to bind, or empty
    std::string record;     // file that receives every request's outcome, or empty
};

class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(asio::io_context& context, const Plan& plan, int number, std::atomic<std::uint64_t>& budget,
               Clock::time_point deadline, chompstop::bench::LoadReport& report, std::vector<std::string>& outcomes)
        : socket_(context), plan_(plan), number_(number), budget_(budget), deadline_(deadline), report_(report),
          outcomes_(outcomes) {
        // Room for a whole board's answer, so that it is read in one go.
        buffer_.reserve(16 * 1024);
    }

    void Start(const asio::ip::tcp::endpoint& endpoint) {
        if (!plan_.source.empty()) {
            socket_.open(asio::ip::tcp::v4());
            socket_.bind({asio::ip::make_address(plan_.source), 0});
        }
        socket_.async_connect(endpoint, [self = shared_from_this()](beast::error_code error) {
            if (error) return self->Fail(error);
            self->socket_.set_option(asio::ip::tcp::no_delay(true));
            self->Send();
        });
    }

private:
    void Send() {
        if (Clock::now() >= deadline_ || budget_.fetch_sub(1) == 0) {
            budget_.store(0);
            return;
        }
        std::string target = plan_.target;
        if (!plan_.addPrefix.empty()) {
            name_ = "c" + std::to_string(number_) + "n" + std::to_string(sent_);
            target = plan_.addPrefix + name_ + "/" +
                     std::to_string((sent_ * 7919 + static_cast<std::uint64_t>(number_) * 104729) % 1000000);
        } else {
            name_ = target;
        }
        ++sent_;
        request_ = {http::verb::get, target, 11};
        request_.set(http::field::host, plan_.host);
        started_ = Clock::now();
        http::async_write(socket_, request_, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error) return self->Fail(error);
            self->Receive();
        });
    }

    void Receive() {
        // The answer is read once the reactor reports it, never at once: a connection whose
        // answer happens to be there already would otherwise be served again and again ahead
        // of those waiting their turn in the reactor, and with thousands of connections the
        // client's own unfairness (seconds, against any server) would be measured as latency.
        socket_.async_wait(asio::ip::tcp::socket::wait_read, [self = shared_from_this()](beast::error_code error) {
            if (error) return self->Fail(error);
            self->ReadAnswer();
        });
    }

    void ReadAnswer() {
        parser_.emplace();
        parser_->body_limit(16 * 1024 * 1024);
        http::async_read(socket_, buffer_, *parser_, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error) return self->Fail(error);
            self->report_.Record(Clock::now() - self->started_, self->parser_->get().result_int() == 200);
            if (!self->plan_.record.empty()) {
                self->outcomes_.push_back(self->name_ + " " + std::to_string(self->parser_->get().result_int()));
            }
            if (!self->plan_.saveBody.empty() && self->number_ == 0) {
                std::ofstream(self->plan_.saveBody, std::ios::binary) << self->parser_->get().body();
            }
            if (!self->parser_->get().keep_alive()) {
                std::cerr << "server closed a keep-alive connection\n";
                return;
            }
            self->Send();
        });
    }

    void Fail(beast::error_code error) {
        report_.Record(Clock::now() - started_, false);
        if (!plan_.record.empty()) outcomes_.push_back(name_ + " 0");
        std::cerr << "connection " << number_ << ": " << error.message() << "\n";
    }

    asio::ip::tcp::socket socket_;
    const Plan& plan_;
    const int number_;
    std::atomic<std::uint64_t>& budget_;
    const Clock::time_point deadline_;
    chompstop::bench::LoadReport& report_;
    std::vector<std::string>& outcomes_;
    std::string name_;
    beast::flat_buffer buffer_;
    http::request<http::empty_body> request_;
    std::optional<http::response_parser<http::string_body>> parser_;
    Clock::time_point started_;
    std::uint64_t sent_ = 0;
};

Plan Parse(int argc, char** argv) {
    Plan plan;
    bool add = false;
    for (int index = 1; index < argc; ++index) {
        const std::string flag = argv[index];
        if (flag == "--add") {
            add = true;
            continue;
        }
        if (index + 1 >= argc) throw std::invalid_argument(flag + " needs a value");
        const std::string value = argv[++index];
        if (flag == "--host") plan.host = value;
        else if (flag == "--port") plan.port = static_cast<std::uint16_t>(std::stoi(value));
        else if (flag == "--connections") plan.connections = std::stoi(value);
        else if (flag == "--threads") plan.threads = std::stoi(value);
        else if (flag == "--seconds") plan.seconds = std::stod(value);
        else if (flag == "--max-requests") plan.maxRequests = std::stoull(value);
        else if (flag == "--target") plan.target = value;
        else if (flag == "--save-body") plan.saveBody = value;
        else if (flag == "--source") plan.source = value;
        else if (flag == "--record") plan.record = value;
        else throw std::invalid_argument("unknown flag " + flag);
    }
    if (add) {
        const char* code = std::getenv("CHOMPSTOP_WRITE_CODE");
        if (!code) throw std::invalid_argument("--add needs CHOMPSTOP_WRITE_CODE in the environment");
        plan.addPrefix = std::string("/lb/") + code + "/add/";
    }
    if (plan.port == 0 || (plan.target.empty() && !add)) throw std::invalid_argument("need --port and --target or --add");
    return plan;
}

}  // namespace

int main(int argc, char** argv) {
    Plan plan;
    try {
        plan = Parse(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "chompstop-loadtest: " << error.what() << "\n";
        return 2;
    }
    const asio::ip::tcp::endpoint endpoint(asio::ip::make_address(plan.host), plan.port);
    std::atomic<std::uint64_t> budget{plan.maxRequests};
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    std::vector<chompstop::bench::LoadReport> reports(static_cast<std::size_t>(plan.threads));
    std::vector<std::vector<std::string>> outcomes(static_cast<std::size_t>(plan.threads));
    const auto started = Clock::now();
    const auto deadline = started + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(plan.seconds));
    for (int thread = 0; thread < plan.threads; ++thread) contexts.push_back(std::make_unique<asio::io_context>(1));
    for (int number = 0; number < plan.connections; ++number) {
        const auto thread = static_cast<std::size_t>(number % plan.threads);
        std::make_shared<Connection>(*contexts[thread], plan, number, budget, deadline, reports[thread], outcomes[thread])
            ->Start(endpoint);
    }
    std::vector<std::thread> threads;
    for (auto& context : contexts) threads.emplace_back([&context] { context->run(); });
    for (auto& thread : threads) thread.join();
    const auto elapsed = Clock::now() - started;
    chompstop::bench::LoadReport total;
    for (const auto& report : reports) total.Merge(report);
    std::cout << total.Summary(elapsed) << "\n";
    if (!plan.record.empty()) {
        std::ofstream file(plan.record);
        for (const auto& lines : outcomes) {
            for (const std::string& line : lines) file << line << "\n";
        }
    }
    return total.Failures() == 0 ? 0 : 1;
}
