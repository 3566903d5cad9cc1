#include "io_context_pool.h"

#include <boost/asio/post.hpp>

#include <thread>

namespace chompstop::server {

IoContextPool::IoContextPool(std::size_t size) {
    for (std::size_t index = 0; index < std::max<std::size_t>(size, 1); ++index) {
        contexts_.push_back(std::make_unique<boost::asio::io_context>(1));
        guards_.push_back(boost::asio::make_work_guard(*contexts_.back()));
    }
}

boost::asio::io_context& IoContextPool::next_context() {
    return *contexts_[next_.fetch_add(1, std::memory_order_relaxed) % contexts_.size()];
}

void IoContextPool::run() {
    std::vector<std::thread> threads;
    for (std::size_t index = 1; index < contexts_.size(); ++index) {
        threads.emplace_back([context = contexts_[index].get()] { context->run(); });
    }
    contexts_.front()->run();
    for (std::thread& thread : threads) thread.join();
}

void IoContextPool::release() {
    // Each guard is dropped on its own context's thread, the only one that touches it.
    for (std::size_t index = 0; index < contexts_.size(); ++index) {
        boost::asio::post(*contexts_[index], [this, index] { guards_[index].reset(); });
    }
}

}  // namespace chompstop::server
