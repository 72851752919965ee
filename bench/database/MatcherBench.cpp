// Times the search's test of one field (SearchPattern) on long texts against long fields, the
// shapes whose cost grows with both lengths: the goal is a frame (16.7 ms) for each.
#include "bench/database/BenchSupport.h"

#include "Database/DataManager/SearchPattern.h"

#include <cstdio>
#include <random>
#include <string>

using namespace bench_support;

namespace {

struct Shape {
    const char* name;
    std::string text;
    std::string field;
    bool folded;
};

// Random lower-case words, as a pasted text might be.
std::string words(std::size_t bytes, unsigned seed)
{
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < bytes)
        text += text.size() % 7 == 6 ? ' ' : char('a' + random() % 26);
    text.resize(bytes);
    return text;
}

}

int main()
{
    constexpr std::size_t kText = 50 * 1024;
    constexpr std::size_t kField = 100 * 1024;
    std::string repeated(kField, 'a');
    std::string upper(kField, 'A');
    std::string chinese;
    while (chinese.size() < kField)
        chinese += "中";
    const Shape shapes[] = {
        {"repeated letter, one byte off", std::string(kText - 1, 'a') + "b", repeated, true},
        {"repeated letter against capitals", std::string(kText - 1, 'a') + "b", upper, false},
        {"no letters, one byte off", std::string(kText - 1, '1') + "2", std::string(kField, '1'), true},
        {"words not in the field", words(kText, 1), words(kField, 2), false},
        {"\"_\", a piece not in the field", "a_" + std::string(kText - 3, 'a') + "b", repeated, true},
        {"\"_\" over Chinese", "_" + std::string(chinese.substr(0, kText - 4)) + "x", chinese, true},
        {"\"_\" matching half-way", "a_" + std::string(kText - 2, 'a'), repeated, true},
        // Its longest piece is everywhere, the other nowhere: the worst case, every place in use.
        {"\"_\", every piece but one everywhere", std::string(kText / 2, 'a') + "_" + std::string(kText / 2 - 2, 'a') + "b", repeated, true},
        {"longer than the field", words(kField + 1, 3), words(kField, 3), false},
    };
    std::printf("search test of one field (goal: each within 16.7 ms)\n");
    for (const auto& shape : shapes) {
        SearchPattern pattern(shape.text);
        bool found = false;
        double seconds = secondsOf([&] { found = shape.folded ? pattern.matchesFolded(shape.field) : pattern.matches(shape.field); });
        std::printf("  %-36s %6zu B text, %6zu B field: %8.3f ms%s\n", shape.name, shape.text.size(), shape.field.size(), seconds * 1000,
            found ? " (found)" : "");
    }
    return 0;
}
