#pragma once

#include <atomic>
#include <memory>

namespace core {

// Says whether work should stop. Copies share one flag. A child token counts as cancelled when
// it or any token it was made from is, so cancelling a group's token stops every task of the
// group while cancelling one task's token stops that task alone. Safe from any thread.
class CancelToken {
public:
    CancelToken() : m_state(std::make_shared<State>()) { }

    // A token of its own that the cancelling of this one also cancels.
    CancelToken child() const
    {
        CancelToken token;
        token.m_state->parent = m_state;
        return token;
    }

    void cancel() const { m_state->cancelled.store(true); }

    bool isCancelled() const
    {
        for (const State* state = m_state.get(); state; state = state->parent.get()) {
            if (state->cancelled.load())
                return true;
        }
        return false;
    }

private:
    struct State {
        std::atomic<bool> cancelled {false};
        std::shared_ptr<const State> parent;
    };

    std::shared_ptr<State> m_state;
};

}
