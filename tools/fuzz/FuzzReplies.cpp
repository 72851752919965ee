// Feeds arbitrary bytes through every decoder, as the dispatcher does (one pass over the text,
// no tree): no input may crash, throw or read out of bounds. The one-pass reader must also take
// exactly the object and array texts that a full parser takes, so that a reply is dropped only
// when it is not JSON.
#include "Network/RequestCheckDeviceStatus.h"
#include "Network/RequestCheckVersion.h"
#include "Network/RequestConfig.h"
#include "Network/RequestDownload.h"
#include "Network/RequestDownloadFinish.h"
#include "Network/RequestGetUserinfo.h"
#include "Network/RequestLogin.h"
#include "Network/RequestSyncAllTable.h"
#include "Network/RequestSyncCustomerTable.h"
#include "Network/RequestSyncDataFinish.h"
#include "Network/RequestSyncFileTable.h"
#include "Network/RequestUploadCustomer.h"
#include "Network/RequestUploadQuoteOrder.h"
#include "Platform/Net/JsonReader.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::vector<std::shared_ptr<RequestInterfaceBase>> requests = {
        std::make_shared<RequestLogin>(),
        std::make_shared<RequestConfig>(),
        std::make_shared<RequestCheckDeviceStatus>(),
        std::make_shared<RequestCheckVersion>(),
        std::make_shared<RequestGetUserinfo>(),
        std::make_shared<RequestSyncAllTable>(),
        std::make_shared<RequestSyncFileTable>(),
        std::make_shared<RequestSyncCustomerTable>(),
        std::make_shared<RequestSyncDataFinish>(),
        std::make_shared<RequestUploadQuoteOrder>(),
        std::make_shared<RequestDownloadFinish>(),
        std::make_shared<RequestUploadCustomer>(),
        std::make_shared<RequestDownload>(),
    };
    // The text as the HTTP client hands it over: with spare capacity past its end.
    std::string text(reinterpret_cast<const char*>(data), size);
    text.reserve(size + net::kJsonPadding);
    for (const auto& request : requests)
        (void)request->decodeReply(text);

    std::size_t opened = 0;
    for (unsigned char c : text)
        opened += c == '[' || c == '{';
    std::size_t first = text.find_first_not_of(" \t\n\r");
    bool container = first != std::string::npos && (text[first] == '{' || text[first] == '[');
    // Nesting beyond the reader's limit is refused on purpose, and so is a NUL byte, where
    // nlohmann's parser stops reading as if the text ended there.
    if (container && opened < net::kJsonMaxDepth) {
        bool read = net::JsonReader::read(text, [](net::JsonValue&) { });
        bool expected = text.find('\0') == std::string::npos && nlohmann::json::accept(text);
        if (read != expected)
            __builtin_trap();
    }
    // The same bytes as the "content" of a successful reply, so that the decoders' own paths are
    // reached without the fuzzer having to find the envelope first.
    std::string wrapped = R"({"results":[{"status":"200"}],"content":)" + text + "}";
    wrapped.reserve(wrapped.size() + net::kJsonPadding);
    for (const auto& request : requests)
        (void)request->decodeReply(wrapped);
    return 0;
}
