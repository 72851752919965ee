#pragma once

#include <atomic>

namespace media {

// How much real background work the media views have under way (a conversion, a video loading
// to its first frame), so that a headless run can wait for it to end.
class MediaActivity {
public:
    static void begin() { s_count.fetch_add(1); }
    static void end() { s_count.fetch_sub(1); }
    static int count() { return s_count.load(); }

    // Counts as busy while it lives (moved, not copied).
    class Scope {
    public:
        Scope() { begin(); }
        ~Scope()
        {
            if (m_active)
                end();
        }
        Scope(Scope&& other) noexcept : m_active(other.m_active) { other.m_active = false; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        Scope& operator=(Scope&&) = delete;

    private:
        bool m_active = true;
    };

private:
    static inline std::atomic<int> s_count{0};
};

}
