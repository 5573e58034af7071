#pragma once

#include "platform/tasks/Resumption.h"
#include "platform/tasks/Task.h"

#include <memory>

namespace vellory {

// `co_await nextTurn()` inside a Task: goes on in a task of its own on the main queue, after what is
// queued already. Changes made on either side of it are separate undo steps, since the undo manager
// makes one step of everything registered during one task. Not cancelled: it only waits its turn.
class NextTurn {
public:
    NextTurn() = default;
    NextTurn(const NextTurn&) = delete;
    NextTurn& operator=(const NextTurn&) = delete;
    ~NextTurn()
    {
        if (resumption_)
            resumption_->abandon();
    }

    bool await_ready() const noexcept { return false; }
    template<class Promise> void await_suspend(std::coroutine_handle<Promise> waiting)
    {
        resumption_ = std::make_shared<Resumption>(*waiting.promise().context().queue, waiting);
        resumption_->finish(Resumption::Outcome::completed);
    }
    void await_resume() const noexcept { }

private:
    std::shared_ptr<Resumption> resumption_;
};

inline NextTurn nextTurn()
{
    return {};
}

} // namespace vellory
