/*
 * Drives the shared SaleslibraryModel through registration, replies, cancellation, logout and the
 * scan of the device, and checks what its screens hear, which documents stay marked as outdated
 * and what the server is told. Replies arrive in two ways. Some tests hand the model a reply built
 * by completion, which reaches the screens before the call returns; others send a request built by
 * downloadOf and pump until a screen has noted an event in the Journal. The model is shared
 * between tests' steps and scans the disk for itself, so the tests of that scan write their files
 * before they ask for it.
 */
#include "tests/Library/LibraryFixture.h"

#include "Classes/Common/PublicFunction.h"
#include "Classes/Library/LibraryDocuments.h"
#include "Classes/Library/SaleslibraryModel.h"
#include "Classes/Login/LoginMode.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Network/DownloadRst.h"
#include "Network/RequestDownload.h"

#include "Platform/Foundation/FileManager.h"

#include <gmock/gmock.h>

using namespace library_testing;
using testing::ElementsAre;

namespace {

// A screen that hears replies, progress, or both, and notes what it heard under its name.
struct Journal {
    // Holds entries of the form name:status or name:progress in the order they were heard. Several
    // screens write to one journal, so the order between screens can be checked as well.
    std::vector<std::string> events;
};

// Keeps the journal by reference, so the journal has to be declared before the screen and outlive
// every delivery to it. A reply without a status is noted with a question mark.
struct ReplyScreen : NetworkRecDelegate {
    ReplyScreen(Journal& journal, std::string name) : journal(journal), name(std::move(name)) { }
    void ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) override
    {
        // The cast gives null for a reply of another type, and the name then falls back to empty,
        // so noting a reply never reads through a null download.
        auto download = std::dynamic_pointer_cast<DownloadRst>(reply);
        std::string file = download ? download->fileName.value_or("") : "";
        // Asked from inside the callback, because the answer differs a moment later: it tells
        // whether the model still lists the file as being fetched while the screens are being
        // told.
        inFlightDuringFanOut.push_back(SaleslibraryModel::sharedInstance()->isInDownloadList(file));
        journal.events.push_back(name + ":" + reply->status.value_or("?"));
    }
    Journal& journal;
    std::string name;
    // Grows by one entry for each reply, so index 0 belongs to the first reply this screen heard.
    std::vector<bool> inFlightDuringFanOut;
};

struct ProgressScreen : DownloadProgressDelegate {
    ProgressScreen(Journal& journal, std::string name) : journal(journal), name(std::move(name)) { }
    void ReciveDownloadPercent(const DownLoadRequestInfo&) override { journal.events.push_back(name + ":progress"); }
    Journal& journal;
    std::string name;
};

// Each base has its own journal reference and name. Both are given the same pair, so replies and
// progress of one screen appear under one prefix.
struct BothScreen : ReplyScreen, ProgressScreen {
    BothScreen(Journal& journal, std::string name) : ReplyScreen(journal, name), ProgressScreen(journal, name) { }
};

// Asks for a single file, so the name goes into a list of one. The type is one of the document
// types that filePathWithName also takes, which lets a test look for the result on disk.
std::shared_ptr<RequestDownload> downloadOf(int fileId, const std::string& name, int type)
{
    auto request = std::make_shared<RequestDownload>();
    request->fileId = fileId;
    request->imgType = type;
    request->progressType = 1;
    request->fileNameList = std::vector<std::string>{name};
    return request;
}

// Makes the reply that ends a fetch without any transfer, so a test can choose the status freely.
// It writes nothing to disk: a test that wants the file to be there has to call writeDocument
// itself.
std::shared_ptr<DownloadRst> completion(int fileId, const std::string& name, int type, const std::string& status)
{
    auto reply = std::make_shared<DownloadRst>();
    reply->cmdCode = 769;
    reply->fileId = fileId;
    reply->fileName = name;
    reply->type = type;
    reply->status = status;
    return reply;
}

}

class DownloadManagerTests : public LibraryFixture { };

TEST_F(DownloadManagerTests, ScreensHearEachEventOnceInRegistrationOrderAndOnlyWhatTheyImplement)
{
    Journal journal;
    auto first = std::make_shared<BothScreen>(journal, "first");
    auto replies = std::make_shared<ReplyScreen>(journal, "replies");
    auto progress = std::make_shared<ProgressScreen>(journal, "progress");
    auto model = SaleslibraryModel::sharedInstance();
    model->registerCallBackList(first);
    model->registerCallBackList(replies);
    model->registerCallBackList(progress);
    // A second registration must neither add an entry nor move the screen to the end: the count
    // stays at 3 and "first" still leads both rounds.
    model->registerCallBackList(first);
    // An address that was never registered. Removing it must leave the three real entries alone.
    int stranger = 0;
    model->removeFromCallBackList(&stranger);
    EXPECT_EQ(model->callBackCount(), 3u);

    DownLoadRequestInfo info;
    info.fileName = "guide.pdf";
    info.downloadPercent = 0.5f;
    model->ReciveDownloadPercent(info);
    model->ReciveHttpRespondInfo(completion(1, "guide.pdf", PublicFunction::PdfDocument, "999"));
    EXPECT_THAT(journal.events, ElementsAre("first:progress", "progress:progress", "first:999", "replies:999"));

    model->removeFromCallBackList(replies.get());
    // Destroyed without being removed first. The next progress event passes it by, so the model
    // must not keep its screens alive: a strong reference would leave progress:progress in the
    // journal.
    progress.reset();
    journal.events.clear();
    model->ReciveHttpRespondInfo(completion(1, "guide.pdf", PublicFunction::PdfDocument, "404"));
    model->ReciveDownloadPercent(info);
    EXPECT_THAT(journal.events, ElementsAre("first:404", "first:progress"));
}

TEST_F(DownloadManagerTests, AFetchedDocumentIsPresentAcknowledgedAndNoLongerOutdated)
{
    // Marks the document as outdated beforehand, so that the empty outdatedIds below shows the
    // completion taking the mark away.
    ASSERT_TRUE(DataAccessManager::sharedDataModel()->saveToDatabaseLibraryFileId(1));
    Journal journal;
    auto screen = std::make_shared<ReplyScreen>(journal, "grid");
    auto model = SaleslibraryModel::sharedInstance();
    model->registerCallBackList(screen);
    // The same name asked twice stands twice; its first completion takes both.
    (void)model->sendRequest(downloadOf(1, "guide.pdf", PublicFunction::PdfDocument));
    (void)model->sendRequest(downloadOf(1, "guide.pdf", PublicFunction::PdfDocument));
    EXPECT_THAT(model->downloadFileNameArray(), ElementsAre("guide.pdf", "guide.pdf"));
    ASSERT_TRUE(pumpUntil([&] { return !journal.events.empty(); }));
    EXPECT_EQ(journal.events[0], "grid:200");
    // The file still counts as being fetched while the screens are told and leaves the list
    // afterwards, as the next check shows. A screen that asks the model from its callback must
    // expect this.
    EXPECT_TRUE(screen->inFlightDuringFanOut.at(0));
    EXPECT_FALSE(model->isInDownloadList("guide.pdf"));
    EXPECT_TRUE(model->isExists(1));
    EXPECT_TRUE(core::FileManager::exists(*PublicFunction::filePathWithName("guide.pdf", PublicFunction::PdfDocument)));
    EXPECT_TRUE(outdatedIds().empty());
    // The acknowledgement is a request of its own and may reach the server after the screens have
    // heard the completion, so it needs a separate wait.
    ASSERT_TRUE(pumpUntil([&] { return !requests("syncFileFinished").empty(); }));
    EXPECT_EQ(requests("syncFileFinished")[0].parameters.at("fileIds"), "1");
    EXPECT_EQ(requests("syncFileFinished")[0].refusal, "");
}

// Feeds one completion per case and checks three effects that belong together: the document is
// present, it is acknowledged, and its outdated mark is gone. Status 200 without the file fails,
// and so does 999 with the file, so neither condition is enough alone.
TEST_F(DownloadManagerTests, OnlyACompletionWithItsFileOnDiskCountsOrIsAcknowledged)
{
    struct Case {
        const char* status;
        bool fileOnDisk;
        bool present;
    };
    auto store = DataAccessManager::sharedDataModel();
    for (const Case& c : {Case{"200", true, true}, Case{"200", false, false}, Case{"404", false, false}, Case{"999", false, false},
             Case{"999", true, false}}) {
        SCOPED_TRACE(std::string(c.status) + (c.fileOnDisk ? " with the file" : " without the file"));
        // The model is dropped and the file removed before each case, so nothing left by the case
        // before can decide the result. The removal just returns false if there is no file.
        SaleslibraryModel::freeInstance();
        std::filesystem::remove(*PublicFunction::filePathWithName("season slides.pptx", PublicFunction::KeynoteDocument));
        ASSERT_TRUE(store->saveToDatabaseLibraryFileId(3));
        m_server.clearLog();
        // Made before the file is written, so presence has to come from the completion and not
        // from an earlier scan. The case of 999 with the file relies on this to expect false.
        auto model = SaleslibraryModel::sharedInstance();
        if (c.fileOnDisk)
            writeDocument("season slides.pptx", PublicFunction::KeynoteDocument, "PK slides");
        model->ReciveHttpRespondInfo(completion(3, "season slides.pptx", PublicFunction::KeynoteDocument, c.status));
        // The result is left unchecked on purpose: four of the five cases expect no request, and
        // there the wait simply runs to its limit.
        pumpUntil([&] { return !requests("syncFileFinished").empty(); }, 2);
        EXPECT_EQ(model->isExists(3), c.present);
        EXPECT_EQ(requests("syncFileFinished").size(), c.present ? 1u : 0u);
        EXPECT_EQ(outdatedIds(), c.present ? std::vector<std::string>{} : std::vector<std::string>{"3"});
    }
}

TEST_F(DownloadManagerTests, ADocumentWithoutAPublishedRecordIsNeverAcknowledged)
{
    writeDocument("stray.pdf", PublicFunction::PdfDocument);
    auto model = SaleslibraryModel::sharedInstance();
    // The file is on disk and the status is 200, so the lack of a record is all that keeps this
    // document from being acknowledged. The short pump gives a wrongly sent request time to show
    // up.
    model->ReciveHttpRespondInfo(completion(0, "stray.pdf", PublicFunction::PdfDocument, "200"));
    pumpBriefly();
    EXPECT_TRUE(requests("syncFileFinished").empty());
}

// The file server's 404 ends the transfer as finished, with nothing written.
TEST_F(DownloadManagerTests, AFetchThatBringsNoFileReachesTheScreensAndChangesNothing)
{
    m_server.setPathFault("guide.pdf", sample::Fault::httpError(404));
    Journal journal;
    auto screen = std::make_shared<ReplyScreen>(journal, "grid");
    auto model = SaleslibraryModel::sharedInstance();
    model->registerCallBackList(screen);
    (void)model->sendRequest(downloadOf(1, "guide.pdf", PublicFunction::PdfDocument));
    ASSERT_TRUE(pumpUntil([&] { return !journal.events.empty(); }));
    // The reply says 200 although the server answered 404. Status alone therefore doesn't tell a
    // screen that the file arrived; the model or the disk has to be asked.
    EXPECT_EQ(journal.events[0], "grid:200");
    EXPECT_FALSE(model->isExists(1));
    EXPECT_FALSE(model->isInDownloadList("guide.pdf"));
    EXPECT_TRUE(requests("syncFileFinished").empty());
}

TEST_F(DownloadManagerTests, ACancelledFetchReportsNothing)
{
    // Slows the body down so that the cancel lands in the middle of the transfer; at full speed
    // the fetch could be over first.
    m_server.setPathFault("tour.mp4", sample::Fault::trickle(2000, 20));
    Journal journal;
    auto screen = std::make_shared<BothScreen>(journal, "grid");
    auto model = SaleslibraryModel::sharedInstance();
    model->registerCallBackList(screen);
    // Cancelling a name that isn't being fetched must leave no trace: the request sent right after
    // it still has to start and report progress.
    model->cancelDownloadFile("tour.mp4");
    (void)model->sendRequest(downloadOf(2, "tour.mp4", PublicFunction::VideoDocument));
    ASSERT_TRUE(pumpUntil([&] { return !journal.events.empty(); }));
    EXPECT_EQ(journal.events[0], "grid:progress");
    model->cancelDownloadFile("tour.mp4");
    // Drops what was heard before the cancel, so that any entry found after the pump was delivered
    // too late.
    journal.events.clear();
    pumpBriefly();
    EXPECT_TRUE(journal.events.empty());
    EXPECT_FALSE(model->isInDownloadList("tour.mp4"));
    EXPECT_FALSE(model->isExists(2));
}

TEST_F(DownloadManagerTests, ALogoutStopsTheFetchesAndTheNextLoginStartsAfresh)
{
    m_server.setPathFault("tour.mp4", sample::Fault::trickle(2000, 20));
    Journal journal;
    auto screen = std::make_shared<BothScreen>(journal, "grid");
    auto model = SaleslibraryModel::sharedInstance();
    model->registerCallBackList(screen);
    (void)model->sendRequest(downloadOf(2, "tour.mp4", PublicFunction::VideoDocument));
    ASSERT_TRUE(pumpUntil([&] { return !journal.events.empty(); }));

    SaleslibraryModel::freeInstance();
    // Shows how the two accessors differ: sharedInstance makes a model when there is none,
    // existingInstance returns null.
    EXPECT_EQ(SaleslibraryModel::existingInstance(), nullptr);
    // A screen torn down after the logout makes no manager.
    if (auto late = SaleslibraryModel::existingInstance())
        late->removeFromCallBackList(screen.get());
    EXPECT_EQ(SaleslibraryModel::existingInstance(), nullptr);
    journal.events.clear();
    // The screen is still alive and the slow transfer was under way, so a fetch that outlived the
    // logout would be heard here.
    pumpBriefly();
    EXPECT_TRUE(journal.events.empty());
    auto fresh = SaleslibraryModel::sharedInstance();
    EXPECT_NE(fresh, model);
    EXPECT_TRUE(fresh->downloadFileNameArray().empty());
    // Registrations don't carry over. A screen that outlives the logout has to register with the
    // new model before it hears anything.
    EXPECT_EQ(fresh->callBackCount(), 0u);
}

// Puts one document that counts, the guide, beside three that don't, each failing for one reason:
// a record with published 0, a name that leaves the folder, and a file in the wrong folder.
TEST_F(DownloadManagerTests, TheScanCountsPublishedDocumentsInTheirTypesFolderOnly)
{
    kalvoria_library_files_Entity hidden;
    hidden.id = 50;
    hidden.title = "Withdrawn";
    hidden.file_name = "withdrawn.pdf";
    hidden.type = "PDF";
    hidden.published = 0;
    saveFile(hidden);
    // Copied from the hidden record and then published, so that its name is the only thing left
    // against it.
    kalvoria_library_files_Entity sneaky = hidden;
    sneaky.id = 51;
    sneaky.file_name = "../kalvoria_lite.sqlite";
    sneaky.published = 1;
    saveFile(sneaky);
    writeDocument("guide.pdf", PublicFunction::PdfDocument);
    writeDocument("withdrawn.pdf", PublicFunction::PdfDocument);
    // The video lies in the presentations' folder.
    writeDocument("tour.mp4", PublicFunction::KeynoteDocument);
    auto model = SaleslibraryModel::sharedInstance();
    EXPECT_THAT(model->existsFiles(), ElementsAre(1));
}

// The guide is on disk from the start, so the first, empty scan is due to the missing login alone.
// Once the account and client are set, sharedInstance has to replace the model made meanwhile, and
// the last check shows that it then stays with the new one.
TEST_F(DownloadManagerTests, AManagerMadeWhileNobodyIsSignedInGivesWayAtTheNextLogin)
{
    writeDocument("guide.pdf", PublicFunction::PdfDocument);
    auto login = LoginMode::sharedInstance();
    LoginMode::freeInstance();
    auto nobody = SaleslibraryModel::sharedInstance();
    EXPECT_TRUE(nobody->existsFiles().empty());
    // Asked for again because freeInstance dropped the former one; the ids have to be set on the
    // object that is shared now.
    login = LoginMode::sharedInstance();
    login->setAcountID("rep1");
    login->setClientID(sample::SampleData::kClientId);
    auto signedIn = SaleslibraryModel::sharedInstance();
    EXPECT_NE(signedIn, nobody);
    EXPECT_THAT(signedIn->existsFiles(), ElementsAre(1));
    EXPECT_EQ(SaleslibraryModel::sharedInstance(), signedIn);
}

// The documents on the device are found by listing each document folder once: a copy in its
// type's folder counts, one of the same name in another type's folder does not, nor a document
// whose name is no plain file name.
TEST_F(DownloadManagerTests, TheDocumentsOnTheDeviceAreTheCopiesInTheirTypesFolder)
{
    // Adds four records with ids from 500. The checks below pair doc0.pdf with 500, doc1.pdf with
    // 501 and doc3.mp4 with 503.
    addFiles(4, 1, 500);
    kalvoria_library_files_Entity odd;
    odd.id = 600;
    odd.title = "Odd";
    odd.file_name = "../doc0.pdf";
    odd.type = "PDF";
    odd.category = 1;
    odd.published = 1;
    saveFile(odd);
    writeDocument("doc0.pdf", PublicFunction::PdfDocument);
    writeDocument("doc1.pdf", PublicFunction::VideoDocument);
    writeDocument("doc3.mp4", PublicFunction::VideoDocument);
    // A model made before the files were written would not know them; dropping it makes the next
    // one scan again.
    SaleslibraryModel::freeInstance();
    auto model = SaleslibraryModel::sharedInstance();
    EXPECT_TRUE(model->isExists(500));
    // 501 fails for its folder, 600 for its name, and 502 because no file was written for it.
    EXPECT_FALSE(model->isExists(501));
    EXPECT_TRUE(model->isExists(503));
    EXPECT_FALSE(model->isExists(600));
    EXPECT_FALSE(model->isExists(502));
    LibraryDocuments::CopyCheck copies;
    EXPECT_TRUE(copies.has("doc0.pdf", PublicFunction::PdfDocument));
    EXPECT_FALSE(copies.has("doc0.pdf", PublicFunction::VideoDocument));
    EXPECT_FALSE(copies.has("../doc0.pdf", PublicFunction::PdfDocument));
}
