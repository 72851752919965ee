#pragma once

// The desktop's outside services, made real for a test: an IPP printer on loopback, a recording
// mailer and XDG folders with a recording application.

#include "Platform/Services/PrintBackend.h"
#include "tests/support/TempFolder.h"

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace testing_support {

// ippeveprinter on a free loopback port, spooling what it gets into a folder and keeping it,
// beside a private D-Bus that it needs to start. Stopped (both processes) on destruction.
class TestPrinter {
public:
    TestPrinter();
    ~TestPrinter();
    TestPrinter(const TestPrinter&) = delete;
    TestPrinter& operator=(const TestPrinter&) = delete;

    // Empty when the printer did not come up (see failure()).
    const std::string& uri() const { return m_uri; }
    const std::string& failure() const { return m_failure; }
    // The documents it spooled so far, oldest first.
    std::vector<std::filesystem::path> spooledFiles() const;
    // Waits (bounded) until n documents are spooled and no longer growing.
    bool waitForFiles(size_t count, double limitSeconds = 20) const;
    // The printer's log, which names each job's attributes.
    std::string log() const;

private:
    TempFolder m_folder;
    pid_t m_bus = -1;
    pid_t m_printer = -1;
    std::string m_uri;
    std::string m_failure;
};

// The desktop's print server stopped: the CUPS client of this thread is pointed at the address a
// test printer answered on before it was stopped, so that it finds no print queue at all. The
// client's own server comes back on destruction.
class StoppedPrintServer {
public:
    StoppedPrintServer();
    ~StoppedPrintServer();
    StoppedPrintServer(const StoppedPrintServer&) = delete;
    StoppedPrintServer& operator=(const StoppedPrintServer&) = delete;

    // Empty when the printer did not come up before it was stopped.
    const std::string& failure() const { return m_failure; }

private:
    std::string m_failure;
};

// Printers for tests that need no real one: the destinations it is given, and every job it takes
// kept (from the worker that sends it) with the outcome it is told to answer.
class RecordingPrintBackend : public services::PrintBackend {
public:
    std::vector<services::PrintDestination> printers = {{"Office", {}}};
    services::PrintOutcome answer{true, std::nullopt};

    std::vector<services::PrintDestination> destinations() override { return printers; }
    services::PrintOutcome submit(const services::PrintJobRequest& job) override
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(job);
        return answer;
    }
    std::vector<services::PrintJobRequest> received() const
    {
        std::lock_guard lock(m_mutex);
        return m_jobs;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<services::PrintJobRequest> m_jobs;
};

// A private D-Bus session bus, with gnome-keyring's secret service on it unless told otherwise:
// the login keyring is made and unlocked with a test password in the test's own folders.
// DBUS_SESSION_BUS_ADDRESS points at the bus while it lives; both stop on destruction. The
// service takes a moment to answer after the start.
class TestSecretService {
public:
    explicit TestSecretService(bool withKeyring = true);
    ~TestSecretService();
    TestSecretService(const TestSecretService&) = delete;
    TestSecretService& operator=(const TestSecretService&) = delete;

    // Empty when it came up.
    const std::string& failure() const { return m_failure; }
    std::string log() const;

private:
    TempFolder m_folder;
    pid_t m_bus = -1;
    pid_t m_keyring = -1;
    std::string m_failure;
};

// A MAILER (xdg-email's hook) that records the mailto text it is given, then exits with the
// given status.
class RecordingMailer {
public:
    explicit RecordingMailer(int exitStatus = 0);
    ~RecordingMailer();

    // Waits (bounded) for the mailer to have run; the text it was given.
    std::string waitForMailto(double limitSeconds = 20) const;
    // A parameter of a mailto text, %-decoded ("subject", "attach").
    static std::string parameter(const std::string& mailto, const std::string& name);
    static std::string decoded(const std::string& text);

private:
    TempFolder m_folder;
    std::filesystem::path m_record;
};

// XDG data folders for GIO: "applications" with an optional recording desktop entry for the given
// MIME types (it records its argument), its mimeinfo.cache, and "mime" linked to the system's
// MIME database. GLib reads XDG_DATA_DIRS once per process, so the folder is the process's,
// pointed at before main; each instance rewrites the entry and waits until GIO has seen the
// change, which it learns of asynchronously.
class OpenInFolders {
public:
    explicit OpenInFolders(std::vector<std::string> recorderTypes);
    ~OpenInFolders();
    OpenInFolders(const OpenInFolders&) = delete;
    OpenInFolders& operator=(const OpenInFolders&) = delete;

    std::filesystem::path recordFile() const;
    // Waits (bounded) for the recorder to have written its argument.
    std::string waitForOpened(double limitSeconds = 20) const;

private:
    std::vector<std::string> m_types;
};

// Polls a condition every few milliseconds up to a limit: a guard against a hung outside process,
// not a timer of the code under test.
bool waitUntil(const std::function<bool()>& done, double limitSeconds);

}
