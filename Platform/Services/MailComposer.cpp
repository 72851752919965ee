#include "Platform/Services/MailComposer.h"

#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/PathComponent.h"
#include "Platform/Foundation/RunLoop.h"

#include <gio/gio.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

extern char** environ;

namespace services {

namespace {

std::mutex g_programMutex;
std::string g_program = "xdg-email";

std::string program()
{
    std::lock_guard lock(g_programMutex);
    return g_program;
}

bool writePrivateFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& data)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    size_t written = 0;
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
    return ::close(fd) == 0;
}

}

bool MailComposer::canSendMail()
{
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
    for (const auto& entry : std::filesystem::directory_iterator(core::Locations::cacheFolder(), error)) {
        std::string name = entry.path().filename().string();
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
    std::ifstream in(file, std::ios::binary);
    if (!in || !core::isPlainPathComponent(fileName))
        return false;
    std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return false;
    return addAttachmentData(std::move(data), std::move(mimeType), std::move(fileName));
}

bool MailComposer::present()
{
    std::string pattern = (core::Locations::cacheFolder() / (std::string(kFolderPrefix) + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) {
        finish(MailComposeResult::Failed, std::string("cannot make the attachment folder"));
        return false;
    }
    m_folder = pattern;
    std::vector<std::string> arguments = {program(), "--utf8"};
    if (!m_subject.empty())
        arguments.insert(arguments.end(), {"--subject", m_subject});
    for (const auto& attachment : m_attachments) {
        auto path = m_folder / attachment.fileName;
        if (!writePrivateFile(path, attachment.data)) {
            finish(MailComposeResult::Failed, "cannot write " + attachment.fileName);
            return false;
        }
        arguments.insert(arguments.end(), {"--attach", path.string()});
    }

    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        core::Log::printf("MailComposer: could not start %s: %s", argv[0], std::strerror(error));
        finish(MailComposeResult::Failed, std::string(std::strerror(error)));
        return false;
    }
    auto self = shared_from_this();
    std::thread([self, pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        bool handedOver = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        core::RunLoop::main().post([self, handedOver, status] {
            if (handedOver) {
                self->finish(MailComposeResult::Saved, std::nullopt);
            } else {
                core::Log::printf("MailComposer: the mail client did not take the message (status %d)", status);
                self->finish(MailComposeResult::Failed, std::string("the mail client did not take the message"));
            }
        });
    }).detach();
    return true;
}

void MailComposer::finish(MailComposeResult result, std::optional<std::string> error)
{
    if (auto delegate = m_delegate.lock())
        delegate->mailComposeControllerDidFinish(*this, result, error);
}

}
