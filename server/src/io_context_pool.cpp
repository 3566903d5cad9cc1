/*
 * Builds the event loops with a work guard each, so that run() does not return while a loop is
 * idle. Run() blocks its caller on the acceptor's loop and then joins the other threads; Release()
 * drops the guards to let it end.
 */
#include "io_context_pool.h"

#include <boost/asio/post.hpp>

#include <thread>

namespace chompstop::server {

IoContextPool::IoContextPool(std::size_t size)
    : acceptor_(std::make_unique<boost::asio::io_context>(1)), acceptorGuard_(boost::asio::make_work_guard(*acceptor_)) {
    // Even size 0 gives one context, as NextIndex() divides by their number.
    for (std::size_t index = 0; index < std::max<std::size_t>(size, 1); ++index) {
        contexts_.push_back(std::make_unique<boost::asio::io_context>(1));
        guards_.push_back(boost::asio::make_work_guard(*contexts_.back()));
    }
}

void IoContextPool::Run() {
    std::vector<std::thread> threads;
    for (auto& context : contexts_) {
        threads.emplace_back([context = context.get()] { context->run(); });
    }
    acceptor_->run();
    for (std::thread& thread : threads) thread.join();
}

void IoContextPool::Release() {
    // Each guard is dropped on its own context's thread, the only one that touches it.
    boost::asio::post(*acceptor_, [this] { acceptorGuard_.reset(); });
    for (std::size_t index = 0; index < contexts_.size(); ++index) {
        boost::asio::post(*contexts_[index], [this, index] { guards_[index].reset(); });
    }
}

}  // namespace chompstop::server
