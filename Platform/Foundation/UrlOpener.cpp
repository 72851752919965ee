#include "Platform/Foundation/UrlOpener.h"

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/TextCase.h"
#include "Platform/Foundation/XdgUrlOpener.h"

#include <mutex>

namespace core {

namespace {

std::mutex& sharedMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<UrlOpener>& sharedOpener()
{
    static std::shared_ptr<UrlOpener> opener;
    return opener;
}

}

bool UrlOpener::isAllowed(const std::string& url)
{
    if (url.empty() || url.front() == '-' || url.find('\0') != std::string::npos)
        return false;
    auto colon = url.find(':');
    if (colon == std::string::npos)
        return false;
    std::string scheme = lowerCased(url.substr(0, colon));
    return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "itms-services";
}

bool UrlOpener::open(const std::string& url)
{
    if (!isAllowed(url)) {
        Log::write("UrlOpener: refused a link that is not http, https or mailto");
        return false;
    }
    return launch(url);
}

std::shared_ptr<UrlOpener> UrlOpener::shared()
{
    std::lock_guard lock(sharedMutex());
    auto& opener = sharedOpener();
    if (!opener)
        opener = std::make_shared<XdgUrlOpener>();
    return opener;
}

void UrlOpener::setShared(std::shared_ptr<UrlOpener> opener)
{
    std::lock_guard lock(sharedMutex());
    sharedOpener() = std::move(opener);
}

}
