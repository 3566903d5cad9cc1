#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/lifetime.h"

namespace engine {

// An ordered list of handlers, raised synchronously. A handler bound to an engine object is skipped
// once that object is destroyed. Raising walks a snapshot of the list: handlers added or a list
// replaced while the event is being raised take effect from the next raise, so a kill handler
// that changes subscriptions never disturbs the walk in progress.
//
// Copying an event (as copying a template does) gives an event with no handlers: subscriptions
// belong to the instance that was subscribed to.
template <class... Args>
class Event {
public:
    using Function = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) {}
    Event& operator=(const Event&) = delete;

    // Subscribes a free function. `label` names the handler for inspection.
    void Subscribe(Function function, std::string label = {}) { Add({nullptr, std::move(function), std::move(label)}); }

    // Subscribes a member function of an engine object; it is skipped once the object is destroyed.
    template <class Owner>
    void Subscribe(Owner& owner, void (Owner::*method)(Args...), std::string label = {}) {
        Owner* target = &owner;
        Add({owner.LifetimeRecord(), [target, method](Args... args) { (target->*method)(args...); }, std::move(label)});
    }

    // Removes every handler bound to `owner`.
    void Unsubscribe(const Lifetimed& owner) {
        if (!handlers_) return;
        auto replacement = std::make_shared<std::vector<Handler>>();
        for (const Handler& handler : *handlers_)
            if (handler.owner != owner.LifetimeRecord()) replacement->push_back(handler);
        handlers_ = std::move(replacement);
    }

    // Drops every handler and subscribes one that does nothing.
    void ResetToDoNothing() {
        auto replacement = std::make_shared<std::vector<Handler>>();
        replacement->reserve(8);
        replacement->push_back({nullptr, [](Args...) {}, "do nothing"});
        handlers_ = std::move(replacement);
    }

    void Raise(Args... args) const {
        const std::shared_ptr<const std::vector<Handler>> snapshot = handlers_;
        if (!snapshot) return;
        for (const Handler& handler : *snapshot) {
            if (handler.owner && !handler.owner->alive) continue;
            handler.function(args...);
        }
    }

    std::size_t HandlerCount() const { return handlers_ ? handlers_->size() : 0; }
    bool HasHandlers() const { return HandlerCount() > 0; }
    // The labels of the handlers in call order, for tests and diagnostics.
    std::vector<std::string> HandlerLabels() const {
        std::vector<std::string> labels;
        if (handlers_)
            for (const Handler& handler : *handlers_) labels.push_back(handler.label);
        return labels;
    }

private:
    struct Handler {
        std::shared_ptr<const Lifetime> owner;
        Function function;
        std::string label;
    };

    void Add(Handler handler) {
        // Copy on write, so that a raise in progress keeps its snapshot. Handlers of destroyed
        // owners are left behind here, so that a long-lived event does not grow with every scene.
        auto replacement = std::make_shared<std::vector<Handler>>();
        if (handlers_) {
            replacement->reserve(handlers_->size() + 1);
            for (const Handler& kept : *handlers_)
                if (!kept.owner || kept.owner->alive) replacement->push_back(kept);
        }
        replacement->push_back(std::move(handler));
        handlers_ = std::move(replacement);
    }

    std::shared_ptr<const std::vector<Handler>> handlers_;
};

}  // namespace engine
