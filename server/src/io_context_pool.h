#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <atomic>
#include <memory>
#include <vector>

namespace chompstop::server {

// One I/O context per thread, each run by exactly one thread. A connection lives on one context
// for its whole life, so its handlers never run concurrently and need no strand, and the threads
// share no scheduler lock. Accepting (and the signals) have a context and thread of their own,
// so a newcomer is taken in at once however busy the connections keep the other threads.
class IoContextPool {
public:
    explicit IoContextPool(std::size_t size);

    // The context that accepts connections and handles signals; it serves no connection.
    boost::asio::io_context& AcceptorContext() { return *acceptor_; }

    // The number of a context for a new connection, in turn, and the context of a number.
    std::size_t NextIndex() { return next_.fetch_add(1, std::memory_order_relaxed) % contexts_.size(); }
    boost::asio::io_context& Context(std::size_t index) { return *contexts_[index]; }

    // Runs every context, on this thread and Size() others, until each has no work left once
    // Release() was called.
    void Run();

    // Lets the contexts finish as soon as their connections and pending work are done.
    void Release();

    std::size_t Size() const { return contexts_.size(); }

private:
    using WorkGuard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;

    std::unique_ptr<boost::asio::io_context> acceptor_;
    WorkGuard acceptorGuard_;
    std::vector<std::unique_ptr<boost::asio::io_context>> contexts_;
    std::vector<WorkGuard> guards_;
    std::atomic<std::size_t> next_{0};
};

}  // namespace chompstop::server
