/*
 * Follows a mail from MailComposer to the program that takes it over, using a recording mailer
 * that keeps the mailto address it was started with. A composer gets its delegate, subject and
 * attachments first; present() then starts the hand-off, and the result reaches the delegate
 * later, while the main run loop is being pumped. Other tests cover the rules for attachment
 * names, the private folders the attachments are written to, and the removal of those folders.
 */
#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Services/MailComposer.h"
#include "tests/support/DesktopServices.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>

using namespace services;
namespace fs = std::filesystem;

namespace {

// The result stays empty until the composer finishes, so waiting for it cannot mistake a default
// value for an outcome.
class RecordingMailDelegate : public MailComposeDelegate {
public:
    std::optional<MailComposeResult> result;
    void mailComposeControllerDidFinish(MailComposer&, MailComposeResult r, const std::optional<std::string>&) override
    {
        result = r;
    }
};

// Keeps only the nine permission bits. If stat fails, the zeroed struct gives 0, which matches
// none of the expected modes.
unsigned modeOf(const fs::path& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

// The loop has to be run from here in short passes, since nothing else runs it while the test
// waits. The limit is 30 seconds.
bool waitForResult(const RecordingMailDelegate& delegate)
{
    return testing_support::waitUntil([&] {
        core::RunLoop::main().runOnePass(0.01);
        return delegate.result.has_value();
    }, 30);
}

class MailComposerTest : public testing::Test {
protected:
    // A MAILER set in the developer's environment would count as a way to send mail. This runs
    // before the test body, so a mailer created there is not disturbed.
    void SetUp() override { ::unsetenv("MAILER"); }
};

}

TEST_F(MailComposerTest, MailNeedsAMailtoHandlerOrAMailer)
{
    testing_support::OpenInFolders noApplications({});
    EXPECT_FALSE(MailComposer::canSendMail());
    testing_support::RecordingMailer mailer;
    EXPECT_TRUE(MailComposer::canSendMail());
}

TEST_F(MailComposerTest, AttachmentsGoAsPrivateFilesWithTheSubject)
{
    testing_support::RecordingMailer mailer;
    auto delegate = std::make_shared<RecordingMailDelegate>();
    auto composer = std::make_shared<MailComposer>();
    composer->setMailComposeDelegate(delegate);
    composer->setSubject("[订单-Acme & Co]");
    // The zero byte, the line break and 255 would be lost or changed if the data were handled as
    // text on its way to the file.
    std::vector<std::uint8_t> bytes = {'%', 'P', 'D', 'F', '-', '1', '.', '4', '\n', 0, 255};
    ASSERT_TRUE(composer->addAttachmentData(bytes, "application/pdf", "Order.pdf"));
    ASSERT_TRUE(composer->present());

    std::string mailto = mailer.waitForMailto();
    ASSERT_FALSE(mailto.empty());
    // Searching backwards from position 0 tests for a prefix. The question mark directly after the
    // colon means that the recipient part is empty.
    EXPECT_EQ(mailto.rfind("mailto:?", 0), 0u) << "no recipients: " << mailto;
    // The subject holds an ampersand, which separates parameters in a mailto address; left
    // unescaped it would cut the subject off after Acme.
    EXPECT_EQ(testing_support::RecordingMailer::parameter(mailto, "subject"), "[订单-Acme & Co]");
    EXPECT_EQ(mailto.find("body="), std::string::npos);
    fs::path attached = testing_support::RecordingMailer::parameter(mailto, "attach");
    EXPECT_EQ(attached.filename(), "Order.pdf");
    // The address carries the path with symbolic links resolved, so the folder is resolved as well
    // before comparing.
    EXPECT_EQ(attached.parent_path(), fs::canonical(composer->attachmentFolder()));
    EXPECT_EQ(fs::canonical(attached.parent_path().parent_path()), fs::canonical(core::Locations::cacheFolder()));
    // Folder and file are open to their owner alone, since the cache folder above them may be
    // readable by others.
    EXPECT_EQ(modeOf(attached.parent_path()), 0700u);
    EXPECT_EQ(modeOf(attached), 0600u);
    std::ifstream in(attached, std::ios::binary);
    EXPECT_EQ(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), bytes);

    ASSERT_TRUE(waitForResult(*delegate));
    EXPECT_EQ(*delegate->result, MailComposeResult::Saved) << "a hand-off that worked is not known to be sent";
}

TEST_F(MailComposerTest, AttachmentsAreWrittenUnderNamesWithoutSyntax)
{
    testing_support::RecordingMailer mailer;
    auto delegate = std::make_shared<RecordingMailDelegate>();
    auto composer = std::make_shared<MailComposer>();
    composer->setMailComposeDelegate(delegate);
    // The quotes, the comma and the attach= inside this name could be read by a mail program as
    // the end of one attachment and the start of another.
    const std::string name = "O'Brien, Q3 Deck',attach='notes.txt.pptx";
    composer->setSubject("[" + name + "]");
    ASSERT_TRUE(composer->addAttachmentData({'P', 'K'}, "pdf", name));
    ASSERT_TRUE(composer->present());

    std::string mailto = mailer.waitForMailto();
    ASSERT_FALSE(mailto.empty());
    EXPECT_EQ(testing_support::RecordingMailer::parameter(mailto, "subject"), "[" + name + "]");
    fs::path attached = testing_support::RecordingMailer::parameter(mailto, "attach");
    // Each of these characters becomes one underscore, so the comma and blank after O'Brien give
    // two. The dot before txt is replaced too; only the last dot, before pptx, is kept.
    EXPECT_EQ(attached.filename(), "O_Brien__Q3_Deck__attach__notes_txt.pptx");
    EXPECT_EQ(attached.parent_path(), fs::canonical(composer->attachmentFolder()));
    // The first and the last match are at the same place, so attach= occurs exactly once.
    EXPECT_EQ(mailto.find("attach="), mailto.rfind("attach=")) << "one attachment: " << mailto;
    // Only the file on disk gets the changed name; the composer keeps the one it was given.
    EXPECT_EQ(composer->attachments()[0].fileName, name);
    ASSERT_TRUE(waitForResult(*delegate));
    EXPECT_EQ(*delegate->result, MailComposeResult::Saved);
}

TEST_F(MailComposerTest, AttachmentsWhoseSafeNamesMeetAreAllHandedOver)
{
    testing_support::RecordingMailer mailer;
    auto delegate = std::make_shared<RecordingMailDelegate>();
    auto composer = std::make_shared<MailComposer>();
    composer->setMailComposeDelegate(delegate);
    // The quote here and the comma in the next name both turn into an underscore, so both files
    // become Deck_1.pdf. The second goes into a subfolder named 1, so neither overwrites the other
    // and both keep their visible name.
    ASSERT_TRUE(composer->addAttachmentData({'1'}, "pdf", "Deck'1.pdf"));
    ASSERT_TRUE(composer->addAttachmentData({'2'}, "pdf", "Deck,1.pdf"));
    ASSERT_TRUE(composer->present());
    ASSERT_FALSE(mailer.waitForMailto().empty());
    ASSERT_TRUE(waitForResult(*delegate));
    EXPECT_EQ(*delegate->result, MailComposeResult::Saved);
    std::ifstream first(composer->attachmentFolder() / "Deck_1.pdf");
    std::ifstream second(composer->attachmentFolder() / "1" / "Deck_1.pdf");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}), "1");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(second), {}), "2");
}

TEST(MailAttachmentName, LettersAndDigitsOfAnyScriptStayAndTheExtensionIsKept)
{
    // An extension needs a dot with text on both sides: the dots in .hidden and trailing. are
    // replaced like other punctuation. The extension itself is cleaned too, as in p'x, and each
    // invalid byte gives its own underscore.
    const std::pair<std::string, std::string> cases[] = {
        {"Order.pdf", "Order.pdf"},
        {"报价单 1.pdf", "报价单_1.pdf"},
        {"Größe, \"neu\".PPTX", "Größe___neu_.PPTX"},
        {"a;b&c|d$(e).key", "a_b_c_d__e_.key"},
        {"-to=x@y.z.pdf", "_to_x_y_z.pdf"},
        {"no extension", "no_extension"},
        {".hidden", "_hidden"},
        {"trailing.", "trailing_"},
        {"deck.p'x", "deck.p_x"},
        {std::string("bad\xff\xfe.pdf"), "bad__.pdf"},
        {"'", "_"},
    };
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(MailComposer::attachmentFileName(name), safe) << name;
    std::string longName = std::string(400, 'x') + ".pdf";
    // The limit of 120 applies to the part before the extension, so the result has 124 bytes.
    EXPECT_EQ(MailComposer::attachmentFileName(longName), std::string(120, 'x') + ".pdf") << "the name fits a file name";
    std::string longWide;
    for (int i = 0; i < 200; ++i)
        longWide += "报";
    std::string wide = MailComposer::attachmentFileName(longWide + ".pdf");
    // Each character takes 3 bytes in UTF-8, so 120 bytes hold exactly 40 of the 200. substr
    // counts bytes as well, which makes the two sides comparable.
    EXPECT_EQ(wide, longWide.substr(0, 120) + ".pdf") << "whole characters, within the length in bytes";
}

TEST_F(MailComposerTest, AHandOffThatFailsEndsAsFailedWithALogLine)
{
    // A mailer made with 3 lets the hand-off fail. present() still returns true, as the failure is
    // known only later and arrives through the delegate.
    testing_support::RecordingMailer mailer(3);
    std::vector<std::string> lines;
    auto previous = core::Log::setCapture([&lines](const std::string& line) { lines.push_back(line); });
    auto delegate = std::make_shared<RecordingMailDelegate>();
    auto composer = std::make_shared<MailComposer>();
    composer->setMailComposeDelegate(delegate);
    composer->setSubject("[Order]");
    ASSERT_TRUE(composer->addAttachmentData({'x'}, "text/plain", "note.txt"));
    ASSERT_TRUE(composer->present());
    ASSERT_TRUE(waitForResult(*delegate));
    // The capture refers to the local vector, so it must not outlive this test; the previous one
    // is put back.
    core::Log::setCapture(previous);
    EXPECT_EQ(*delegate->result, MailComposeResult::Failed);
    EXPECT_FALSE(lines.empty());
}

TEST_F(MailComposerTest, AttachmentNamesAreOnePlainComponent)
{
    MailComposer composer;
    // Empty names, dot names and names with either kind of slash are refused outright, not
    // cleaned, because they do not name a single file.
    for (const char* name : {"", ".", "..", "../Order.pdf", "a/b.pdf", "a\\b.pdf"})
        EXPECT_FALSE(composer.addAttachmentData({'x'}, "application/pdf", name)) << name;
    EXPECT_FALSE(composer.addAttachmentFile("/nonexistent/file.pdf", "application/pdf", "file.pdf"));
    EXPECT_FALSE(composer.addAttachmentFile(std::filesystem::temp_directory_path(), "application/pdf", "file.pdf"))
        << "a folder opens but cannot be read";
    EXPECT_TRUE(composer.attachments().empty());
    // Blanks and Chinese characters are no ground for refusal; they are dealt with when the file
    // is written.
    EXPECT_TRUE(composer.addAttachmentData({'x'}, "application/pdf", "报价单 1.pdf"));
}

TEST_F(MailComposerTest, OnlyTheMailFoldersAreRemoved)
{
    fs::path cache = core::Locations::cacheFolder();
    // Removal needs both the mail- prefix and a folder: downloads lacks the prefix, and
    // mail-note.txt is a plain file. The folder has content, so it must be removed along with what
    // it holds.
    fs::create_directories(cache / "mail-abc123");
    std::ofstream(cache / "mail-abc123" / "Order.pdf") << "x";
    fs::create_directories(cache / "downloads");
    std::ofstream(cache / "mail-note.txt") << "not a folder";
    MailComposer::removeAttachmentFolders();
    EXPECT_FALSE(fs::exists(cache / "mail-abc123"));
    EXPECT_TRUE(fs::exists(cache / "downloads"));
    EXPECT_TRUE(fs::exists(cache / "mail-note.txt"));
}
