#include "Network/RequestDownload.h"

#include "Classes/Common/Language.h"

#include <atomic>

namespace {
std::atomic<int> g_downloadCounter { 0 };
}

RequestDownload::RequestDownload()
    : downloadId(++g_downloadCounter)
{
    requestType = 2;
    cmdCode = 769;
}

std::shared_ptr<NetBaseRst> RequestDownload::RequestDecode(const net::Json* reply)
{
    auto result = std::make_shared<DownloadRst>();
    DecodeResults(*result, reply);
    if (result->status && *result->status == "404") {
        if (Language::hasString("404"))
            result->message = Language::stringWithName("404");
    } else if (!result->status || *result->status != "200") {
        result->message = Language::stringWithName("DOWNLOADERROR");
    }
    return result;
}
