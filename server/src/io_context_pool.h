#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <atomic>
#include <memory>
#include <vector>

namespace chompstop::server {

// One I/O context per thread, each run by exactly one thread. A connection lives on one context
// for its whole life, so its handlers never run concurrently and need no strand, and the threads
// share no scheduler lock.
class IoContextPool {
public:
    explicit IoContextPool(std::size_t size);

    // The context that accepts connections and handles signals.
    boost::asio::io_context& main_context() { return *contexts_.front(); }

    // Contexts for new connections, in turn.
    boost::asio::io_context& next_context();

    // Runs every context, on this thread and size() - 1 others, until each has no work left
    // once release() was called.
    void run();

    // Lets the contexts finish as soon as their connections and pending work are done.
    void release();

    std::size_t size() const { return contexts_.size(); }

private:
    using WorkGuard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;

    std::vector<std::unique_ptr<boost::asio::io_context>> contexts_;
    std::vector<WorkGuard> guards_;
    std::atomic<std::size_t> next_{0};
};

}  // namespace chompstop::server
