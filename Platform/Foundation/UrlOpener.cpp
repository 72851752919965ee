/*
 * Checks a link's scheme and passes it to launch(), which the installed opener implements. open()
 * first applies isAllowed(); an update link is then replaced by the manifest address inside it,
 * which has to pass a narrower check of its own. The opener sits in a shared slot that is filled
 * on first use.
 */
#include "Platform/Foundation/UrlOpener.h"

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/SharedInstance.h"
#include "Platform/Foundation/TextCase.h"
#include "Platform/Foundation/XdgUrlOpener.h"

namespace core {

namespace {

constinit SharedInstance<UrlOpener> g_shared;

std::string schemeOf(const std::string& url)
{
    // Lower-cased so that "HTTPS:" matches too. Without a colon the scheme is empty, which no
    // check accepts.
    auto colon = url.find(':');
    return colon == std::string::npos ? std::string() : lowerCased(url.substr(0, colon));
}

// The update link carries the address of its installation manifest after "url="; the desktop
// has no over-the-air installer, so the manifest's own web address is what opens.
std::string manifestAddress(const std::string& link)
{
    auto query = link.find('?');
    if (query == std::string::npos)
        return {};
    for (auto at = link.find("url=", query); at != std::string::npos; at = link.find("url=", at + 1)) {
        // The name must be a whole parameter, so "curl=" does not match. The search starts at the
        // "?", so there is always a character before a match. In "s:?a=1&url=M" the match is at 7,
        // preceded by "&", and the text from 11 on, "M", is returned.
        char before = link[at - 1];
        if (before == '?' || before == '&')
            return link.substr(at + 4);
    }
    return {};
}

}

bool UrlOpener::isAllowed(const std::string& url)
{
    // A NUL would cut the text short wherever it is passed on as a C string, so what was checked
    // would not be what opens.
    if (url.empty() || url.front() == '-' || url.find('\0') != std::string::npos)
        return false;
    std::string scheme = schemeOf(url);
    return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "itms-services";
}

bool UrlOpener::open(const std::string& url)
{
    if (!isAllowed(url)) {
        Log::write("UrlOpener: refused a link that is not http, https or mailto");
        return false;
    }
    if (schemeOf(url) != "itms-services")
        return launch(url);
    std::string manifest = manifestAddress(url);
    std::string scheme = schemeOf(manifest);
    // Only web addresses pass here, so a mailto link or a further update link inside an update
    // link is refused.
    if ((scheme != "http" && scheme != "https") || !isAllowed(manifest)) {
        Log::write("UrlOpener: refused an update link whose manifest is not an http or https address");
        return false;
    }
    return launch(manifest);
}

std::shared_ptr<UrlOpener> UrlOpener::shared()
{
    return g_shared.get([] { return std::make_shared<XdgUrlOpener>(); });
}

void UrlOpener::setShared(std::shared_ptr<UrlOpener> opener)
{
    g_shared.set(std::move(opener));
}

}
