#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace services {

class MailComposer;

enum class MailComposeResult { Cancelled = 0, Saved = 1, Sent = 2, Failed = 3 };

class MailComposeDelegate {
public:
    virtual ~MailComposeDelegate() = default;
    virtual void mailComposeControllerDidFinish(MailComposer& composer, MailComposeResult result,
                                                const std::optional<std::string>& error) = 0;
};

// A new message in the desktop's mail client, handed over through xdg-email with a subject and
// attachments; the user adds recipients and the text there.
//
// Rules:
// - Mail can be sent when the desktop has a handler for "mailto" or MAILER names a mailer.
// - present() writes each attachment (0600) into a fresh private folder (0700) under the cache
//   folder, under a name of letters and digits (any script) with "_" for everything else and its
//   extension kept, and starts xdg-email with an argument vector, never through a shell. The name
//   reaches the mail client's own command line, where a quote or a comma could add recipients or
//   attachments; the subject keeps the real name. The mail client reads the files later, so the
//   folders stay until removeAttachmentFolders() (at start and at logout).
// - xdg-email cannot tell whether the mail went out: a hand-off that succeeded ends as Saved, one
//   that failed as Failed, on the main loop; the composer lives until then.
// - Main thread only.
class MailComposer : public std::enable_shared_from_this<MailComposer> {
public:
    static constexpr const char* kFolderPrefix = "mail-";

    static bool canSendMail();
    // The hand-off program; tests point it elsewhere.
    static void setProgram(std::string program);
    static void removeAttachmentFolders();
    // The name an attachment of this file name is written under.
    static std::string attachmentFileName(std::string_view name);

    void setMailComposeDelegate(std::weak_ptr<MailComposeDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::string& subject() const { return m_subject; }
    void setSubject(std::string subject) { m_subject = std::move(subject); }
    // False for a file name that is not one plain path component.
    [[nodiscard]] bool addAttachmentData(std::vector<std::uint8_t> data, std::string mimeType, std::string fileName);
    // The file's bytes, read now; false when it cannot be read or the name is not plain.
    [[nodiscard]] bool addAttachmentFile(const std::filesystem::path& file, std::string mimeType, std::string fileName);

    struct Attachment {
        std::vector<std::uint8_t> data;
        std::string mimeType;
        std::string fileName;
    };
    const std::vector<Attachment>& attachments() const { return m_attachments; }

    // Starts the hand-off; false (with the delegate told Failed) when it could not start.
    bool present();
    // The folder that the last present() wrote.
    const std::filesystem::path& attachmentFolder() const { return m_folder; }

private:
    void finish(MailComposeResult result, std::optional<std::string> error);

    std::weak_ptr<MailComposeDelegate> m_delegate;
    std::string m_subject;
    std::vector<Attachment> m_attachments;
    std::filesystem::path m_folder;
};

}
