#pragma once

#include <cstdint>
#include <filesystem>

namespace testing_support {

// Small file systems for tests of full disks and of moves between file systems, without root:
// the test runs again, alone, in a child process inside a user and mount namespace of its own
// (`unshare -rm`), where it may mount tmpfs folders that nothing outside sees.
//
//     TEST_F(Suite, Name)
//     {
//         if (!testing_support::inOwnMountNamespace())
//             return; // the child ran the test; its result is this one's
//         testing_support::mountSmallFileSystem(folder, 256 * 1024);
//         ...
//     }
//
// In the test's process inOwnMountNamespace() runs the child, adds a failure unless the child
// passed (also when unshare is missing) and answers false; in the child it answers true.
bool inOwnMountNamespace();
// A tmpfs of the given size on the folder (made when missing); a failure of the test otherwise.
void mountSmallFileSystem(const std::filesystem::path& folder, std::uint64_t bytes);
// The folder as it is, mounted again over itself read-only (what it holds stays readable); a
// failure of the test otherwise.
void mountReadOnly(const std::filesystem::path& folder);
// Takes the file system mounted on the folder away again, showing what it covered.
void unmount(const std::filesystem::path& folder);
// Fills the file system of the folder up to `spare` bytes left, with one file in it.
void fillFileSystem(const std::filesystem::path& folder, std::uint64_t spare);

}
