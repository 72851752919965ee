/*
 * Gives tests real printing, secret-storage, mailing and file-opening services, run as separate
 * processes in temporary folders. Daemons are launched by spawn and ended by stop, while waitUntil
 * polls for the sockets, ports and files that show progress. A failed start leaves a message in
 * m_failure, and the destructor still ends whatever did start. The mailer and recorder scripts
 * hand their argument back through a record file. Clients find the services through process-wide
 * environment variables, or through the CUPS server setting.
 */
#include "tests/support/DesktopServices.h"

#include <cups/cups.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

extern char** environ;

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// Returns without waiting for the program, with its process id or -1 when it could not be started.
// The arguments are taken by value because argv needs writable strings.
pid_t spawn(std::vector<std::string> arguments, const std::vector<std::string>& extraEnvironment, const fs::path& log,
            const fs::path& input = "/dev/null")
{
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // The extra entries come before the inherited ones, since getenv takes the first match: a bus
    // address given here wins over the test's own.
    std::vector<std::string> environment(extraEnvironment);
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    // Pointers are taken only once the list is complete, as a growing vector moves its strings and
    // would leave them dangling.
    std::vector<char*> envp;
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The group id stays at its default of 0, so the child leads a new process group numbered like
    // its pid, which stop() signals as a whole.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

// Sends SIGTERM to the group that spawn() made, then SIGKILL if its leader has not gone within 5
// seconds. The leader is reaped either way; a pid of -1 makes further calls do nothing.
void stop(pid_t& pid)
{
    if (pid <= 0)
        return;
    ::kill(-pid, SIGTERM);
    // waitUntil stops at the first true answer, which matters here: once waitpid has reaped the
    // child, asking again would fail.
    bool gone = waitUntil([pid] {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) == pid;
    }, 5);
    if (!gone) {
        ::kill(-pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    pid = -1;
}

// Binding to port 0 makes the kernel choose a free port, which getsockname reads back. The socket
// is closed so that the printer can bind the port; 0 means failure.
int freeLoopbackPort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool accepts(int port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// A file that cannot be opened reads as empty text, so a log may be asked for before its daemon
// has made it.
std::string readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeExecutable(const fs::path& file, const std::string& text)
{
    std::ofstream(file) << text;
    fs::permissions(file, fs::perms::owner_all);
}

}

// Asks at once, then about every 10 milliseconds, and once more after the limit, so that a
// condition met during the last sleep still counts.
bool waitUntil(const std::function<bool()>& done, double limitSeconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Starts the printer only once the bus has its socket. m_uri is set last, so it stays empty on
// failure; an early return still leaves a complete object whose destructor runs.
TestPrinter::TestPrinter()
{
    fs::path socket = m_folder.path() / "system_bus_socket";
    std::string bus = "unix:path=" + socket.string();
    fs::create_directories(m_folder.path() / "spool");
    m_bus = spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + bus}, {}, m_folder.path() / "dbus.log");
    if (m_bus <= 0 || !waitUntil([&] { return fs::exists(socket); }, 10)) {
        m_failure = "dbus-daemon did not start: " + readAll(m_folder.path() / "dbus.log");
        return;
    }
    int port = freeLoopbackPort();
    m_printer = spawn({"ippeveprinter", "-vvv", "-2", "-k", "-n", "localhost", "-d", (m_folder.path() / "spool").string(), "-f",
                       "application/pdf", "-r", "off", "-p", std::to_string(port), "KalvoriaTestPrinter"},
                      {"DBUS_SYSTEM_BUS_ADDRESS=" + bus}, m_folder.path() / "printer.log");
    if (m_printer <= 0 || !waitUntil([port] { return accepts(port); }, 20)) {
        m_failure = "ippeveprinter did not start: " + log();
        return;
    }
    m_uri = "ipp://127.0.0.1:" + std::to_string(port) + "/ipp/print";
}

StoppedPrintServer::StoppedPrintServer()
{
    std::string address;
    {
        TestPrinter printer;
        m_failure = printer.failure();
        const std::string prefix = "ipp://";
        if (printer.uri().rfind(prefix, 0) == 0)
            address = printer.uri().substr(prefix.size(), printer.uri().find('/', prefix.size()) - prefix.size());
    }
    if (address.empty() && m_failure.empty())
        m_failure = "the test printer gave no address";
    // The printer is already stopped here. Without an address the client gets its default server,
    // and failure() is not empty.
    cupsSetServer(address.empty() ? nullptr : address.c_str());
}

// CUPS keeps the server per thread, so the object must be destroyed on the thread that made it.
StoppedPrintServer::~StoppedPrintServer()
{
    cupsSetServer(nullptr);
}

TestSecretService::TestSecretService(bool withKeyring)
{
    fs::path socket = m_folder.path() / "session_bus_socket";
    std::string bus = "unix:path=" + socket.string();
    // A bus of its own that starts no service by itself, so that nothing but the daemon started
    // here (with the test's folders) answers for secrets.
    fs::path config = m_folder.path() / "session.conf";
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                             "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type><listen>" << bus << "</listen>"
                             "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/><allow receive_sender=\"*\"/>"
                             "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                             "</busconfig>\n";
    m_bus = spawn({"dbus-daemon", "--config-file=" + config.string(), "--nofork", "--nopidfile"}, {}, m_folder.path() / "dbus.log");
    if (m_bus <= 0 || !waitUntil([&] { return fs::exists(socket); }, 10)) {
        m_failure = "dbus-daemon did not start: " + readAll(m_folder.path() / "dbus.log");
        return;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
    if (!withKeyring)
        return;
    fs::create_directories(m_folder.path() / "data");
    fs::create_directories(m_folder.path() / "runtime");
    fs::permissions(m_folder.path() / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    // The daemon reads the password of the login keyring, which it creates and unlocks, from its input.
    fs::path password = m_folder.path() / "password";
    // The temporary stream closes at the end of the statement, so the password is complete before
    // spawn() opens the file as input.
    std::ofstream(password) << "keyring-test-password";
    m_keyring = spawn({"gnome-keyring-daemon", "--foreground", "--components=secrets", "--unlock"},
                      {"DBUS_SESSION_BUS_ADDRESS=" + bus, "XDG_DATA_HOME=" + (m_folder.path() / "data").string(),
                       "XDG_RUNTIME_DIR=" + (m_folder.path() / "runtime").string(), "HOME=" + m_folder.path().string()},
                      m_folder.path() / "keyring.log", password);
    if (m_keyring <= 0)
        m_failure = "gnome-keyring-daemon did not start: " + log();
}

// The keyring daemon goes first, while the bus it uses still runs; without a keyring its pid is -1
// and stop() ignores it.
TestSecretService::~TestSecretService()
{
    stop(m_keyring);
    stop(m_bus);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

std::string TestSecretService::log() const
{
    return readAll(m_folder.path() / "keyring.log") + readAll(m_folder.path() / "dbus.log");
}

TestPrinter::~TestPrinter()
{
    stop(m_printer);
    stop(m_bus);
}

// Sorted by path, because directory iteration has no defined order. A spool folder that cannot be
// opened gives an empty list.
std::vector<fs::path> TestPrinter::spooledFiles() const
{
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(m_folder.path() / "spool", error)) {
        if (entry.is_regular_file(error))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Waits first for the number of files, then for stable sizes, and each stage may take up to
// limitSeconds.
bool TestPrinter::waitForFiles(size_t count, double limitSeconds) const
{
    if (!waitUntil([&] { return spooledFiles().size() >= count; }, limitSeconds))
        return false;
    // Settled once no file grows between two looks.
    auto sizes = [&] {
        std::vector<std::uintmax_t> found;
        std::error_code error;
        for (const auto& file : spooledFiles())
            found.push_back(fs::file_size(file, error));
        return found;
    };
    auto last = sizes();
    // If last holds 0 and the next looks find 4096 twice, the first differs and the second
    // matches. The log must also contain "Job".
    return waitUntil([&] {
        auto now = sizes();
        bool same = now == last;
        last = now;
        return same && log().find("Job") != std::string::npos;
    }, limitSeconds);
}

std::string TestPrinter::log() const
{
    return readAll(m_folder.path() / "printer.log");
}

RecordingMailer::RecordingMailer(int exitStatus) : m_record(m_folder.path() / "mailto.txt")
{
    fs::path script = m_folder.path() / "mailer";
    // Renaming the finished .part file means that the record, once it exists, is complete. The
    // format '%s' keeps percent signs in the mailto text literal. The paths stand in single
    // quotes, so they must not contain one.
    writeExecutable(script, "#!/bin/sh\nprintf '%s' \"$1\" > '" + m_record.string() + ".part'\nmv '" + m_record.string()
                                + ".part' '" + m_record.string() + "'\nexit " + std::to_string(exitStatus) + "\n");
    ::setenv("MAILER", script.c_str(), 1);
}

RecordingMailer::~RecordingMailer()
{
    ::unsetenv("MAILER");
}

// Turns a%20b into "a b": "20" is read as hexadecimal 32 and both digits are skipped. A percent
// sign with fewer than two characters after it is copied unchanged, and so is a plus sign.
std::string RecordingMailer::decoded(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out.push_back(char(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Splits at & before decoding, so that an encoded %26 stays inside its value: subject=A%26B gives
// A&B. The first match wins, and a missing parameter looks the same as an empty one.
std::string RecordingMailer::parameter(const std::string& mailto, const std::string& name)
{
    size_t query = mailto.find('?');
    if (query == std::string::npos)
        return {};
    std::string rest = mailto.substr(query + 1);
    std::stringstream parts(rest);
    std::string part;
    while (std::getline(parts, part, '&')) {
        if (part.rfind(name + "=", 0) == 0)
            return decoded(part.substr(name.size() + 1));
    }
    return {};
}

std::string RecordingMailer::waitForMailto(double limitSeconds) const
{
    if (!waitUntil([&] { return fs::exists(m_record); }, limitSeconds))
        return {};
    return readAll(m_record);
}

namespace {

// Both the entry's file name and the id by which GIO lists it, so the two uses must agree.
constexpr const char* kRecorderId = "kalvoria-recorder.desktop";

// The process's XDG data folder, made and pointed at before main so that GLib, which reads
// XDG_DATA_DIRS once, reads this one: the applications and the MIME link. The user's data folder
// is each test's own and empty. The recorder writes its argument to one record file.
class XdgDataFolders {
public:
    XdgDataFolders()
    {
        fs::create_directories(applications());
        std::error_code error;
        fs::create_directory_symlink("/usr/share/mime", dirs() / "mime", error);
        writeExecutable(recorder(), "#!/bin/sh\nprintf '%s' \"$1\" > '" + record().string() + ".part'\nmv '"
                                        + record().string() + ".part' '" + record().string() + "'\n");
        ::setenv("XDG_DATA_DIRS", dirs().c_str(), 1);
    }

    fs::path dirs() const { return m_folder.path() / "dirs"; }
    fs::path applications() const { return dirs() / "applications"; }
    fs::path recorder() const { return m_folder.path() / "recorder"; }
    fs::path record() const { return m_folder.path() / "opened.txt"; }

    // The types the recorder is offered for now.
    std::vector<std::string> offered;

private:
    TempFolder m_folder;
};

XdgDataFolders& xdgDataFolders()
{
    static XdgDataFolders folders;
    return folders;
}

// Made during static initialisation, before any test can ask GIO for anything.
[[maybe_unused]] const XdgDataFolders& g_xdgDataFolders = xdgDataFolders();

// The caller owns the list and a reference to each item, so both are released. An application may
// have no id.
bool recorderOffered(const std::string& type)
{
    bool found = false;
    GList* all = g_app_info_get_all_for_type(type.c_str());
    for (GList* item = all; item; item = item->next) {
        const char* id = g_app_info_get_id(G_APP_INFO(item->data));
        found = found || (id && std::string(id) == kRecorderId);
    }
    g_list_free_full(all, g_object_unref);
    return found;
}

// Writes the recorder's entry for the types (none: no entry) and waits until GIO offers it for
// exactly those of the types it was offered for before or is offered for now.
void offerRecorder(const std::vector<std::string>& types)
{
    auto& folders = xdgDataFolders();
    std::error_code error;
    fs::remove(folders.applications() / kRecorderId, error);
    fs::remove(folders.applications() / "mimeinfo.cache", error);
    if (!types.empty()) {
        std::string list;
        for (const auto& type : types)
            list += type + ";";
        std::ofstream(folders.applications() / kRecorderId)
            << "[Desktop Entry]\nType=Application\nName=Recording Viewer\nExec=" << folders.recorder().string()
            << " %f\nMimeType=" << list << "\nTerminal=false\n";
        // GIO looks applications up by type in this cache, so the entry's MimeType line alone
        // would not be enough.
        std::ofstream cache(folders.applications() / "mimeinfo.cache");
        cache << "[MIME Cache]\n";
        for (const auto& type : types)
            cache << type << "=" << kRecorderId << ";\n";
    }
    // Going from application/pdf to image/png checks both: the first must no longer be offered,
    // the second must be. With no types before or now, the wait ends at once.
    std::vector<std::string> affected = folders.offered;
    affected.insert(affected.end(), types.begin(), types.end());
    folders.offered = types;
    bool seen = waitUntil([&] {
        return std::all_of(affected.begin(), affected.end(), [&](const std::string& type) {
            return recorderOffered(type) == (std::find(types.begin(), types.end(), type) != types.end());
        });
    }, 20);
    if (!seen)
        ADD_FAILURE() << "GIO never saw the recording viewer's entry change";
}

}

// The entry and the record file belong to the process, so instances must follow one another and
// not overlap.
OpenInFolders::OpenInFolders(std::vector<std::string> recorderTypes)
    : m_types(std::move(recorderTypes))
{
    std::error_code error;
    // An earlier instance's record would otherwise satisfy waitForOpened() at once.
    fs::remove(recordFile(), error);
    offerRecorder(m_types);
}

OpenInFolders::~OpenInFolders()
{
    if (!m_types.empty())
        offerRecorder({});
}

fs::path OpenInFolders::recordFile() const
{
    return xdgDataFolders().record();
}

std::string OpenInFolders::waitForOpened(double limitSeconds) const
{
    if (!waitUntil([&] { return fs::exists(recordFile()); }, limitSeconds))
        return {};
    return readAll(recordFile());
}

}
