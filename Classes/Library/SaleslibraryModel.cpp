/*
 * Keeps the library's download bookkeeping for one client folder and relays network callbacks to
 * the registered screens. A request goes out with this object as its receiver and its file names
 * noted as in flight; progress and replies then come back here and are passed on. A successful
 * reply whose file is found on disk adds the id to the present list and sends an acknowledgement,
 * whose own reply ends here. The shared instance is checked against the session's client folder on
 * access and replaced when the two differ.
 */
#include "Classes/Library/SaleslibraryModel.h"

#include "Classes/Library/LibraryDocuments.h"
#include "Core/CurrentSession.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/LibraryFilesModel.h"
#include "Network/DownloadRst.h"
#include "Network/NetworkModel.h"
#include "Network/RequestDownload.h"
#include "Network/RequestDownloadFinish.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/SharedInstance.h"

#include <algorithm>

namespace {

constinit core::SharedInstance<SaleslibraryModel> g_shared;

// Reply codes by which ReciveHttpRespondInfo tells a finished download from the answer to an
// acknowledgement.
constexpr int kDownloadCommand = 769;
constexpr int kDownloadFinishCommand = 519;

}

std::shared_ptr<SaleslibraryModel> SaleslibraryModel::makeFor(const std::string& clientFolder)
{
    auto model = std::make_shared<SaleslibraryModel>(Key{}, clientFolder);
    model->loadExistsFiles();
    return model;
}

SaleslibraryModel::SaleslibraryModel(Key, std::string clientFolder)
    : m_clientFolder(std::move(clientFolder))
{
}

std::shared_ptr<SaleslibraryModel> SaleslibraryModel::sharedInstance()
{
    // Read once, so that the instance is made for the same folder it is then compared with.
    std::string folder = CurrentSession::snapshot()->clientFolder;
    auto model = g_shared.get([&] { return makeFor(folder); });
    if (model->clientFolder() == folder)
        return model;
    // Made for another client, or while nobody was signed in: its lists describe other folders.
    model->cancelAllUncompleteFiles();
    // The scan completes before the new instance takes the shared place.
    auto fresh = makeFor(folder);
    g_shared.set(fresh);
    return fresh;
}

bool SaleslibraryModel::isMadeForCurrentClient()
{
    auto model = g_shared.existing();
    return model && model->clientFolder() == CurrentSession::snapshot()->clientFolder;
}

// The folder is compared again here because the session may have changed while the worker was
// scanning; a list from another client is dropped and null returned.
std::shared_ptr<SaleslibraryModel> SaleslibraryModel::adopt(const std::string& clientFolder, std::vector<int> existsFiles)
{
    if (clientFolder != CurrentSession::snapshot()->clientFolder)
        return nullptr;
    // One made meanwhile has counted the downloads since, which the scan may have missed.
    if (isMadeForCurrentClient())
        return g_shared.existing();
    if (auto old = g_shared.existing())
        old->cancelAllUncompleteFiles();
    auto model = std::make_shared<SaleslibraryModel>(Key{}, clientFolder);
    // Without a client folder the present list stays empty, the same rule as in loadExistsFiles.
    if (!clientFolder.empty())
        model->m_existsFiles = std::move(existsFiles);
    g_shared.set(model);
    return model;
}

std::shared_ptr<SaleslibraryModel> SaleslibraryModel::existingInstance()
{
    return g_shared.existing();
}

void SaleslibraryModel::freeInstance()
{
    // The shared place is emptied first, then the transfers are cancelled; the object itself lives
    // on while a caller still holds it.
    if (auto model = g_shared.take())
        model->cancelAllUncompleteFiles();
}

// Appends to the present list and does not clear it first.
void SaleslibraryModel::loadExistsFiles()
{
    if (m_clientFolder.empty())
        return;
    auto found = scanExistsFiles();
    m_existsFiles.insert(m_existsFiles.end(), found.begin(), found.end());
}

std::vector<int> SaleslibraryModel::scanExistsFiles()
{
    std::vector<int> found;
    LibraryDocuments::CopyCheck copies;
    // A read that gives no value counts as no documents, so the scan then returns an empty list.
    for (const auto& place : LibraryFilesModel().getLibFilePlaces().value_or(std::vector<LibraryFilesModel::Place> {})) {
        if (copies.has(place.fileName, LibraryDocuments::typeOf(place.type)))
            found.push_back(place.id);
    }
    return found;
}

// A null request returns 0 and changes nothing. Names are noted before sending, so they already
// count as in flight when the network layer takes over. The object must be owned by a shared_ptr,
// since shared_from_this() supplies the receiver.
int SaleslibraryModel::sendRequest(const std::shared_ptr<RequestDownload>& request)
{
    if (!request)
        return 0;
    for (const auto& name : request->fileNameList.value_or(std::vector<std::string>{}))
        m_downloadFileNameArray.push_back(name);
    request->setReceiveDelegete(shared_from_this());
    return NetworkModel::sharedInstance()->sendRequest(request);
}

void SaleslibraryModel::addScreen(Registration screen)
{
    for (const auto& entry : m_callBackDelegateArry) {
        if (entry.identity == screen.identity)
            return;
    }
    m_callBackDelegateArry.push_back(std::move(screen));
}

void SaleslibraryModel::removeScreen(const void* identity)
{
    // Matching by address needs no lock on the weak pointers, so a screen can still be removed
    // while it is being destroyed.
    std::erase_if(m_callBackDelegateArry, [identity](const Registration& entry) { return entry.identity == identity; });
}

bool SaleslibraryModel::isInDownloadList(const std::string& fileName) const
{
    return !fileName.empty() && std::ranges::find(m_downloadFileNameArray, fileName) != m_downloadFileNameArray.end();
}

bool SaleslibraryModel::isExists(int fileId) const
{
    return std::ranges::find(m_existsFiles, fileId) != m_existsFiles.end();
}

void SaleslibraryModel::cancelDownloadFile(const std::string& fileName)
{
    // A name that is not in flight never reaches the network layer.
    if (!isInDownloadList(fileName))
        return;
    std::erase(m_downloadFileNameArray, fileName);
    NetworkModel::sharedInstance()->cancelDownloadReuest(fileName);
}

void SaleslibraryModel::removeExistsFiles(int fileId)
{
    // Erases every copy of the id, since a document fetched again is added again: removing 7 from
    // 7, 9, 7 leaves 9.
    std::erase(m_existsFiles, fileId);
}

// Leaves the names listed; the callers in this file give up the instance straight afterwards.
void SaleslibraryModel::cancelAllUncompleteFiles()
{
    auto network = NetworkModel::sharedInstance();
    for (const auto& name : m_downloadFileNameArray)
        network->cancelDownloadReuest(name);
}

// The id comes from the store by file name, not from the reply. A failure to clear the outdated
// entry is only logged, and the acknowledgement is sent all the same.
void SaleslibraryModel::downloadFileFinish(const std::string& fileName)
{
    auto store = DataAccessManager::sharedDataModel();
    int fileId = store->getFileIDbyFileName(fileName);
    if (fileId == 0) {
        core::Log::write("library: a fetched document has no published record; nothing to acknowledge");
        return;
    }
    if (!store->deleteFileId(fileId))
        core::Log::printf("library: document %d could not leave the outdated list", fileId);
    auto finish = std::make_shared<RequestDownloadFinish>();
    finish->fileId = fileId;
    // The answer returns to ReciveHttpRespondInfo under the acknowledgement code and goes to no
    // screen.
    finish->setReceiveDelegete(shared_from_this());
    core::Log::printf("the rst is %d", NetworkModel::sharedInstance()->sendRequest(finish));
}

void SaleslibraryModel::ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply)
{
    if (!reply)
        return;
    if (reply->cmdCode == kDownloadFinishCommand) {
        if (reply->isSuccess())
            core::Log::write("request download finish success!");
        return;
    }
    auto download = std::dynamic_pointer_cast<DownloadRst>(reply);
    // Both the code and the type must match, because the fields read below exist only on a
    // download reply.
    if (reply->cmdCode != kDownloadCommand || !download)
        return;
    std::string name = download->fileName.value_or("");
    core::Log::printf("the download file is %s", name.c_str());
    // A success reply alone is not enough: the path must resolve and the file must be there before
    // the document counts as present.
    if (download->isSuccess()) {
        auto path = LibraryDocuments::documentPath(name, download->type);
        if (path && core::FileManager::exists(*path)) {
            m_existsFiles.push_back(download->fileId);
            downloadFileFinish(name);
        }
    }
    // The loop runs over a copy because a screen may register or remove itself inside its
    // callback, which would invalidate iteration over the member. One removed during the loop is
    // still called if it is alive; one added waits for the next reply.
    auto screens = m_callBackDelegateArry;
    for (const auto& screen : screens) {
        if (auto receiver = screen.replies.lock())
            receiver->ReciveHttpRespondInfo(reply);
    }
    // Runs after failed downloads too, so the name no longer counts as in flight whatever the
    // outcome.
    std::erase(m_downloadFileNameArray, name);
}

void SaleslibraryModel::ReciveDownloadPercent(const DownLoadRequestInfo& info)
{
    core::Log::printf("the filename is %s,the percent is %f", info.fileName.value_or("").c_str(), double(info.downloadPercent));
    // Copied for the same reason as in ReciveHttpRespondInfo.
    auto screens = m_callBackDelegateArry;
    for (const auto& screen : screens) {
        if (auto receiver = screen.progress.lock())
            receiver->ReciveDownloadPercent(info);
    }
}
