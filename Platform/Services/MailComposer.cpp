/*
 * Hands a message to an external mail program. present() makes a fresh folder under the cache
 * folder, writes the attachments into it, starts the program with their paths, and leaves a
 * detached thread to wait for its exit. Failures before the start reach the delegate through
 * finish() before present() returns false; after a start the outcome arrives later on the main run
 * loop. removeAttachmentFolders() recognises such folders by their name prefix.
 */
#include "Platform/Services/MailComposer.h"

#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PathComponent.h"
#include "Platform/Foundation/RunLoop.h"

#include <gio/gio.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <thread>

extern char** environ;

namespace services {

namespace {

// Guards g_program. program() returns a copy, so a later setProgram() cannot change the name a
// running present() is using.
std::mutex g_programMutex;
std::string g_program = "xdg-email";

std::string program()
{
    std::lock_guard lock(g_programMutex);
    return g_program;
}

bool writePrivateFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& data)
{
    // O_EXCL makes an existing file or link of that name an error instead of overwriting it, and
    // mode 0600 keeps the attachment readable by this user alone.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    size_t written = 0;
    // write() may take fewer bytes than asked: if 4096 of 10000 are taken, the next round starts
    // at offset 4096. An interrupted call is retried, while a result of 0 counts as failure so the
    // loop cannot spin.
    while (written < data.size()) {
        ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        written += size_t(n);
    }
    // Some file systems report a failed write only at close, so its result counts too.
    return ::close(fd) == 0;
}

// Letters and digits of any script stay; every other character becomes "_". At most `limit` bytes
// are kept, so that the whole name stays well inside a file name's length in any script.
std::string safePart(std::string_view text, size_t limit)
{
    std::string out;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int32_t length = int32_t(std::min<size_t>(text.size(), INT32_MAX));
    int32_t at = 0;
    while (at < length) {
        int32_t start = at;
        UChar32 c;
        // U8_NEXT moves `at` past one whole character and gives a negative value for malformed
        // UTF-8, which therefore also becomes "_".
        U8_NEXT(bytes, at, length, c);
        bool kept = c >= 0 && u_isalnum(c);
        size_t size = kept ? size_t(at - start) : 1;
        // The size is checked before appending, so a character is never cut in half: with a limit
        // of 16 and 15 bytes kept, a two-byte letter ends the loop.
        if (out.size() + size > limit)
            break;
        if (kept)
            out.append(text.substr(size_t(start), size));
        else
            out.push_back('_');
    }
    return out;
}

}

std::string MailComposer::attachmentFileName(std::string_view name)
{
    size_t dot = name.rfind('.');
    std::string_view stem = name;
    std::string_view extension;
    // A dot splits off an extension when there is text on both sides. "my.report.pdf" becomes
    // "my_report.pdf", while ".profile" and "report." have no extension and become "_profile" and
    // "report_".
    if (dot != std::string_view::npos && dot > 0 && dot + 1 < name.size()) {
        stem = name.substr(0, dot);
        extension = name.substr(dot + 1);
    }
    // With these limits the longest result is 120 + 1 + 16 = 137 bytes.
    std::string safe = safePart(stem, 120);
    if (safe.empty())
        safe = "attachment";
    if (!extension.empty())
        safe += "." + safePart(extension, 16);
    return safe;
}

bool MailComposer::canSendMail()
{
    // A MAILER that is set but empty does not count; the desktop's mailto handler decides then.
    if (const char* mailer = std::getenv("MAILER"); mailer && *mailer)
        return true;
    GAppInfo* handler = g_app_info_get_default_for_uri_scheme("mailto");
    if (!handler)
        return false;
    g_object_unref(handler);
    return true;
}

void MailComposer::setProgram(std::string name)
{
    std::lock_guard lock(g_programMutex);
    g_program = std::move(name);
}

void MailComposer::removeAttachmentFolders()
{
    std::error_code error;
    // With the error code passed, a missing cache folder gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(core::Locations::cacheFolder(), error)) {
        std::string name = entry.path().filename().string();
        // is_directory() follows links, so the separate link test keeps a link that bears the
        // prefix from being treated as a folder.
        if (name.rfind(kFolderPrefix, 0) == 0 && entry.is_directory(error) && !entry.is_symlink(error))
            std::filesystem::remove_all(entry.path(), error);
    }
}

bool MailComposer::addAttachmentData(std::vector<std::uint8_t> data, std::string mimeType, std::string fileName)
{
    if (!core::isPlainPathComponent(fileName))
        return false;
    m_attachments.push_back({std::move(data), std::move(mimeType), std::move(fileName)});
    return true;
}

bool MailComposer::addAttachmentFile(const std::filesystem::path& file, std::string mimeType, std::string fileName)
{
    if (!core::isPlainPathComponent(fileName))
        return false;
    auto bytes = core::FileManager::read(file);
    if (!bytes)
        return false;
    return addAttachmentData(std::vector<std::uint8_t>(bytes->begin(), bytes->end()), std::move(mimeType), std::move(fileName));
}

bool MailComposer::present()
{
    std::string pattern = (core::Locations::cacheFolder() / (std::string(kFolderPrefix) + "XXXXXX")).string();
    // mkdtemp() replaces the X's inside the string itself, so pattern holds the real folder name
    // afterwards. The folder is open to this user alone.
    if (!::mkdtemp(pattern.data())) {
        finish(MailComposeResult::Failed, std::string("cannot make the attachment folder"));
        return false;
    }
    m_folder = pattern;
    std::vector<std::string> arguments = {program(), "--utf8"};
    if (!m_subject.empty())
        arguments.insert(arguments.end(), {"--subject", m_subject});
    for (size_t i = 0; i < m_attachments.size(); ++i) {
        const auto& attachment = m_attachments[i];
        // The mail client's hand-off puts the path into its own command lines: it carries letters,
        // digits, "_" and one "." only. Later attachments of the same safe name go into folders of
        // their own.
        std::filesystem::path folder = i == 0 ? m_folder : m_folder / std::to_string(i);
        if (i > 0 && ::mkdir(folder.c_str(), 0700) != 0) {
            finish(MailComposeResult::Failed, std::string("cannot make the attachment folder"));
            return false;
        }
        auto path = folder / attachmentFileName(attachment.fileName);
        if (!writePrivateFile(path, attachment.data)) {
            finish(MailComposeResult::Failed, "cannot write " + attachment.fileName);
            return false;
        }
        arguments.insert(arguments.end(), {"--attach", path.string()});
    }

    // argv points into the strings of arguments, so that vector must not change or go away until
    // the spawn call has returned.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child keeps standard input, output and error; every other descriptor inherited from this
    // process is closed in it.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    // posix_spawnp() searches PATH for the program and returns the error number directly, so errno
    // is not consulted.
    int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        core::Log::printf("MailComposer: could not start %s: %s", argv[0], std::strerror(error));
        finish(MailComposeResult::Failed, std::string(std::strerror(error)));
        return false;
    }
    // This reference travels through the thread into the posted task, so the composer outlives
    // both even if the caller drops it. Waiting on a thread keeps the main loop free and reaps the
    // child.
    auto self = shared_from_this();
    std::thread([self, pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // Death by a signal counts as failure, as does any exit code other than 0.
        bool handedOver = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        core::RunLoop::main().post([self, handedOver, status] {
            if (handedOver) {
                // Exit code 0 tells that the program took the message, not that it was sent, hence
                // Saved.
                self->finish(MailComposeResult::Saved, std::nullopt);
            } else {
                // The raw wait status is logged, so on Linux an exit code of 3 shows as 768.
                core::Log::printf("MailComposer: the mail client did not take the message (status %d)", status);
                self->finish(MailComposeResult::Failed, std::string("the mail client did not take the message"));
            }
        });
    }).detach();
    return true;
}

void MailComposer::finish(MailComposeResult result, std::optional<std::string> error)
{
    // If the delegate is already gone, the result is dropped silently.
    if (auto delegate = m_delegate.lock())
        delegate->mailComposeControllerDidFinish(*this, result, error);
}

}
