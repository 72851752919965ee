/*
 * Starts the configured program with the URL as its single argument and returns without waiting
 * for it to finish.
 */
#include "Platform/Foundation/XdgUrlOpener.h"

#include "Platform/Foundation/Log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace core {

bool XdgUrlOpener::launch(const std::string& url)
{
    // argv takes writable char pointers, hence these local copies.
    std::string program = m_program;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    // The browser must not inherit our database, sockets or files.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    int error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (error != 0) {
        Log::printf("UrlOpener: could not start %s: %s", program.c_str(), std::strerror(error));
        return false;
    }
    // An unwaited child would stay a zombie after exiting; its status is discarded, so true means
    // only started.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}
