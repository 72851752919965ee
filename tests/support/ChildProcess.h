#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testing_support {

// A program that a test starts beside itself (spawned, never a fork of the test process), with
// the test's environment and its standard output and error going to one file. Several may run at
// once; finish() waits for one and reads what it wrote.
class ChildProcess {
public:
    ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }
    // The exit status (-1 when it did not start or did not exit normally).
    int finish();
    // Whether it has ended by itself; then finish() answers at once.
    bool hasEnded();
    // Ends it at once (SIGKILL), as a power cut or a crash would, and waits for it.
    void kill();
    // What the program wrote, once finished.
    std::string output() const;

private:
    pid_t m_pid = -1;
    bool m_ended = false;
    int m_status = 0;
    std::filesystem::path m_outputFile;
};

}
