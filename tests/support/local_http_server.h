/*
 * Runs a loopback HTTP server on one background thread, which takes connections one after another.
 * For each it reads the request, records it, asks the handler for a reply and sends it or holds
 * the connection open. The recorded lists are shared with the test's thread, so a mutex guards
 * them and the accessors return copies. The handler runs on the server's thread, so state it
 * shares with the test needs its own protection.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// A small real HTTP/1.1 server on 127.0.0.1 and a port the kernel picks, for tests of HTTP
// clients. Each request is answered by `handler` from its raw request target (as sent, before any
// percent-decoding), then the connection is closed. A reply with `answer` false is never sent, so
// a client's time limit can be seen. The targets received are recorded in order, and each
// request whole (method, Content-Type and the body its Content-Length announces).
class LocalHttpServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        bool answer = true;
    };
    // For a handler that wants the client to wait: the connection stays open and silent until the
    // server is destroyed.
    static Reply NoAnswer() {
        Reply reply;
        reply.answer = false;
        return reply;
    }
    using Handler = std::function<Reply(const std::string& target)>;
    struct Received {
        std::string method;
        std::string target;
        std::string contentType;
        std::string body;
    };

    explicit LocalHttpServer(Handler handler) : handler_(std::move(handler)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel choose a free one, so parallel tests do not collide. getsockname
        // below reads back the choice.
        address.sin_port = 0;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 16);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Started last, because Serve uses the listening socket at once.
        thread_ = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer() {
        // An idle Serve sees the flag within its 20 ms poll. The join must come before any socket
        // is closed, as the thread may still be using them and adding to held_.
        stopping_ = true;
        thread_.join();
        for (int held : held_) ::close(held);
        ::close(listener_);
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int Port() const { return port_; }
    // "http://127.0.0.1:<port>"
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<std::string> Targets() const {
        std::lock_guard lock(mutex_);
        return targets_;
    }
    std::vector<Received> Requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void Serve() {
        while (!stopping_) {
            pollfd waiting{listener_, POLLIN, 0};
            // The short wait brings the loop back to check stopping_. A blocking accept would keep
            // the destructor's join waiting for another client.
            if (::poll(&waiting, 1, 20) <= 0) continue;
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0) continue;
            std::string request;
            char buffer[4096];
            // The headers may arrive in several pieces. A client that sends nothing for two
            // seconds, or closes, ends the loop, and what came so far is still recorded.
            while (request.find("\r\n\r\n") == std::string::npos) {
                pollfd readable{connection, POLLIN, 0};
                if (::poll(&readable, 1, 2000) <= 0) break;
                const ssize_t received = ::recv(connection, buffer, sizeof buffer, 0);
                if (received <= 0) break;
                request.append(buffer, static_cast<std::size_t>(received));
            }
            Received received = ReadRest(connection, request);
            // The target lies between the first two spaces: "GET /a%20b HTTP/1.1" gives "/a%20b".
            // A request without two spaces gives an empty target.
            const std::size_t firstSpace = request.find(' ');
            const std::size_t secondSpace = request.find(' ', firstSpace + 1);
            const std::string target = firstSpace == std::string::npos || secondSpace == std::string::npos
                                           ? std::string()
                                           : request.substr(firstSpace + 1, secondSpace - firstSpace - 1);
            {
                // Recording comes before the reply, so a client that has its answer can rely on
                // finding the request in the lists. The lock ends before the handler runs, so a
                // handler may call Targets() without a deadlock.
                std::lock_guard lock(mutex_);
                targets_.push_back(target);
                received.target = target;
                requests_.push_back(std::move(received));
            }
            const Reply reply = handler_(target);
            if (!reply.answer) {
                // Closing here would show the client an ended connection rather than silence. The
                // destructor closes it later, and the loop goes on serving others.
                held_.push_back(connection);
                continue;
            }
            const std::string response = "HTTP/1.1 " + std::to_string(reply.status) + " Status\r\nContent-Type: text/plain\r\n" +
                                         "Content-Length: " + std::to_string(reply.body.size()) +
                                         "\r\nConnection: close\r\n\r\n" + reply.body;
            std::size_t sent = 0;
            while (sent < response.size()) {
                // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client
                // that has gone away into an error result, where SIGPIPE would end the test
                // program.
                const ssize_t result = ::send(connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
                if (result <= 0) break;
                sent += static_cast<std::size_t>(result);
            }
            ::close(connection);
        }
    }

    // The request's method and Content-Type, and its body: read on from `head` (which holds the
    // headers and whatever came with them) up to the length the headers give.
    static Received ReadRest(int connection, const std::string& head) {
        Received received;
        received.method = head.substr(0, head.find(' '));
        const std::size_t headersEnd = head.find("\r\n\r\n");
        if (headersEnd == std::string::npos) return received;
        std::string headers = head.substr(0, headersEnd);
        // Header names ignore case, so the search uses a lowercased copy. Lowercasing byte by byte
        // keeps each position, so the values can be cut from `head` with their own case.
        for (char& character : headers) character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
        const auto Header = [&](const std::string& name) {
            const std::size_t at = headers.find("\r\n" + name + ":");
            if (at == std::string::npos) return std::string();
            // The 3 covers the line break and the colon around the name, and spaces before the
            // value are skipped.
            const std::size_t start = head.find_first_not_of(' ', at + name.size() + 3);
            return head.substr(start, head.find("\r\n", start) - start);
        };
        received.contentType = Header("content-type");
        const std::string length = Header("content-length");
        const std::size_t wanted = length.empty() ? 0 : std::stoul(length);
        // The first reads may already have brought some or all of the body, so it starts with what
        // follows the four characters of the blank line.
        received.body = head.substr(headersEnd + 4);
        char buffer[4096];
        // Without a Content-Length `wanted` is 0 and nothing more is read. If the client stalls
        // for two seconds or closes early, the body stays shorter than announced.
        while (received.body.size() < wanted) {
            pollfd readable{connection, POLLIN, 0};
            if (::poll(&readable, 1, 2000) <= 0) break;
            const ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
            if (count <= 0) break;
            received.body.append(buffer, static_cast<std::size_t>(count));
        }
        return received;
    }

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    // Set by the destroying thread while the server's thread reads it, hence atomic.
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    // Needs no lock: only the server's thread adds to it, and the destructor reads it after the
    // join.
    std::vector<int> held_;
    mutable std::mutex mutex_;
    std::vector<std::string> targets_;
    std::vector<Received> requests_;
};

}  // namespace testing_support
