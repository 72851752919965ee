#pragma once

#include "Platform/Foundation/TimerHandle.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

class View;

// The animations started by one animation block; they end together and share one completion.
struct AnimationGroup {
    std::function<void(bool finished)> completion;
    std::vector<std::weak_ptr<View>> views;
    core::TimerHandle timer;
    int live = 0;
    bool finished = true;
    bool done = false;

    // Ends the group: drops its remaining animations and runs the completion once.
    static void end(const std::shared_ptr<AnimationGroup>& group, bool finished, bool deferCompletion);
    // One of the group's animations was removed before its time.
    static void dropOne(const std::shared_ptr<AnimationGroup>& group);
    // Groups not yet ended, to keep a presenter redrawing while they run.
    static int running();
};

}
