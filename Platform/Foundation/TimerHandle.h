#pragma once

#include <atomic>
#include <memory>

namespace core {

// Names one scheduled timer or delayed call. Copies name the same timer. Dropping a handle does
// not cancel; cancel() does, from any thread, and is harmless after the call ran.
class TimerHandle {
public:
    TimerHandle() = default;

    void cancel();
    // True while the call is still to come (a repeating timer stays active until cancelled).
    bool isActive() const;

private:
    friend class RunLoop;
    struct State {
        std::atomic<bool> cancelled{false};
        std::atomic<bool> finished{false};
    };
    explicit TimerHandle(std::shared_ptr<State> state) : m_state(std::move(state)) { }

    std::shared_ptr<State> m_state;
};

}
