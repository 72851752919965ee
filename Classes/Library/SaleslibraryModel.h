#pragma once

#include "Network/DownloadProgressDelegate.h"
#include "Network/NetworkRecDelegate.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class RequestDownload;

// The library's manager of document downloads: sends the downloads that library screens ask
// for, keeps the ids of the documents on the device (the present list) and the file names being
// fetched (the in-flight list), hands every progress record and completion to each registered
// screen and acknowledges each fetched document to the server.
//
// Rules:
// - One per signed-in client: sharedInstance() makes it (scanning that client's folders), or adopt()
//   from a scan done on a worker, and each replaces an instance made for another client or for none, so none outlives a logout.
//   freeInstance() and existingInstance() act only on an instance that exists.
// - Screens are held weakly, each at most once, in registration order, and get only the
//   callbacks they implement. A completion reaches them while its name still counts as in flight.
// - A completion counts a document as present, and is acknowledged, only when its file is at its
//   path; an id of 0 (no published record of that name) is never acknowledged.
// - A cancelled transfer produces nothing. Main thread only.
class SaleslibraryModel final : public NetworkRecDelegate, public DownloadProgressDelegate,
                                public std::enable_shared_from_this<SaleslibraryModel> {
    struct Key { };

public:
    static std::shared_ptr<SaleslibraryModel> sharedInstance();
    // The instance when there is one; never makes one.
    static std::shared_ptr<SaleslibraryModel> existingInstance();
    static void freeInstance();
    // Whether the signed-in client's instance exists, so that sharedInstance() scans nothing.
    static bool isMadeForCurrentClient();
    // The ids of the shown documents whose copies are on the device, read through the calling
    // thread's store connection: a worker calls it within a StoreReader read.
    static std::vector<int> scanExistsFiles();
    // The signed-in client's instance, made from a present list scanned off the main loop when
    // there is none yet; none when the list was scanned for another client folder.
    static std::shared_ptr<SaleslibraryModel> adopt(const std::string& clientFolder, std::vector<int> existsFiles);

    SaleslibraryModel(Key, std::string clientFolder);

    [[nodiscard]] int sendRequest(const std::shared_ptr<RequestDownload>& request);

    template<class Screen>
    void registerCallBackList(const std::shared_ptr<Screen>& screen);
    template<class Screen>
    void removeFromCallBackList(const Screen* screen) { removeScreen(static_cast<const void*>(screen)); }
    std::size_t callBackCount() const { return m_callBackDelegateArry.size(); }

    bool isInDownloadList(const std::string& fileName) const;
    bool isExists(int fileId) const;
    void cancelDownloadFile(const std::string& fileName);
    void removeExistsFiles(int fileId);
    void cancelAllUncompleteFiles();
    void loadExistsFiles();
    void downloadFileFinish(const std::string& fileName);

    void ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) override;
    void ReciveDownloadPercent(const DownLoadRequestInfo& info) override;

    const std::vector<int>& existsFiles() const { return m_existsFiles; }
    const std::vector<std::string>& downloadFileNameArray() const { return m_downloadFileNameArray; }
    // The client folder whose documents the present list describes; empty for none.
    const std::string& clientFolder() const { return m_clientFolder; }

private:
    static std::shared_ptr<SaleslibraryModel> makeFor(const std::string& clientFolder);

    struct Registration {
        const void* identity;
        std::weak_ptr<NetworkRecDelegate> replies;
        std::weak_ptr<DownloadProgressDelegate> progress;
    };

    void addScreen(Registration screen);
    void removeScreen(const void* identity);

    std::vector<int> m_existsFiles;
    std::vector<std::string> m_downloadFileNameArray;
    std::vector<Registration> m_callBackDelegateArry;
    std::string m_clientFolder;
};

template<class Screen>
void SaleslibraryModel::registerCallBackList(const std::shared_ptr<Screen>& screen)
{
    if (!screen)
        return;
    Registration entry { static_cast<const void*>(screen.get()), {}, {} };
    if constexpr (std::is_base_of_v<NetworkRecDelegate, Screen>)
        entry.replies = std::static_pointer_cast<NetworkRecDelegate>(screen);
    if constexpr (std::is_base_of_v<DownloadProgressDelegate, Screen>)
        entry.progress = std::static_pointer_cast<DownloadProgressDelegate>(screen);
    addScreen(std::move(entry));
}
