#pragma once

#include <chrono>
#include <filesystem>

namespace bench_support {

// Points the store's Documents folder into a fresh temporary folder and opens the facade for a
// client of that name; finishStore() closes the store and removes the folder.
std::filesystem::path prepareStore(const char* clientID);
void finishStore();

template <class Work>
double secondsOf(Work work)
{
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}
