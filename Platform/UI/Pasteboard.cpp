/*
 * Reads and writes text through the installed backend functions, or through a string held in the
 * process when there are none.
 */
#include "Platform/UI/Pasteboard.h"

namespace ui {

namespace {

struct State {
    Pasteboard::Backend backend;
    std::string local;
};

State& state()
{
    static State s;
    return s;
}

}

std::string Pasteboard::string()
{
    auto& s = state();
    return s.backend.read ? s.backend.read() : s.local;
}

void Pasteboard::setString(const std::string& text)
{
    auto& s = state();
    if (s.backend.write)
        s.backend.write(text);
    else
        s.local = text;
}

// The local text is left alone and shows again once the backend is emptied.
void Pasteboard::setBackend(Backend backend)
{
    state().backend = std::move(backend);
}

}
