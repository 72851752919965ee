/*
 * Runs a program as a child process and collects its standard output and error in one temporary
 * file. The constructor starts it; after that it can be polled without blocking, waited for or
 * killed, and the destructor waits for it before removing the file. A child can be reaped only
 * once, so polling stores the status for a later wait to use.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

extern char** environ;

namespace testing_support {

ChildProcess::ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kalvoria-child-XXXXXX").string();
    // Fills in the X characters in place, so pattern holds the real file name afterwards.
    int output = mkstemp(pattern.data());
    if (output < 0)
        return;
    m_outputFile = pattern;
    std::vector<std::string> texts {program.string()};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& text : texts)
        argv.push_back(text.data());
    // The list has to end in a null pointer. Its entries point into texts, which must stay
    // unchanged until the spawn.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
    if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(output);
}

ChildProcess::~ChildProcess()
{
    finish();
    std::error_code ignored;
    std::filesystem::remove(m_outputFile, ignored);
}

int ChildProcess::finish()
{
    if (m_pid <= 0)
        return -1;
    int status = m_status;
    pid_t waited = m_ended ? m_pid : 0;
    // Skipped if polling has already reaped the child; a wait broken off by a signal is tried
    // again.
    while (!m_ended && (waited = waitpid(m_pid, &status, 0)) < 0 && errno == EINTR) { }
    // Forgetting the process makes a second call return -1 instead of waiting again.
    m_pid = -1;
    m_ended = false;
    // A child ended by a signal has no exit code and gives -1 as well.
    return waited > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ChildProcess::hasEnded()
{
    if (m_pid <= 0 || m_ended)
        return true;
    m_ended = waitpid(m_pid, &m_status, WNOHANG) == m_pid;
    return m_ended;
}

void ChildProcess::kill()
{
    // Once reaped, the process id may belong to another process, so no signal is sent.
    if (m_pid > 0 && !m_ended)
        ::kill(m_pid, SIGKILL);
    // Reaps the killed child, so it does not stay behind as a zombie.
    finish();
}

std::string ChildProcess::output() const
{
    std::ifstream in(m_outputFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}
