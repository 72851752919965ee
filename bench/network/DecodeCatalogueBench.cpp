// Times parsing and decoding a catalogue reply of 100,000 products (each with its attributes,
// category links, price, related products and an image) and prints rows per second.
//   build/bin/kv_bench_decoding [products]
#include "Network/RequestSyncAllTable.h"
#include "Platform/Net/Json.h"
#include "tools/sample-server/SampleData.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    int products = argc > 1 ? std::atoi(argv[1]) : 100000;
    net::Json reply = { { "results", net::Json::array({ { { "status", "200" }, { "detail", "" }, { "message", "" } } }) },
        { "content", sample::SampleData::largeCatalogue(products) } };
    std::string text = reply.dump();

    using Clock = std::chrono::steady_clock;
    for (int round = 0; round < 3; ++round) {
        auto start = Clock::now();
        auto parsedAt = Clock::now();
        RequestSyncAllTable request;
        auto result = std::dynamic_pointer_cast<SyncAllTableRst>(request.RequestDecode(text));
        auto end = Clock::now();
        if (!result || result->productTable.size() != std::size_t(products)) {
            std::fprintf(stderr, "decoding lost rows\n");
            return 1;
        }
        double parseSeconds = std::chrono::duration<double>(parsedAt - start).count();
        double decodeSeconds = std::chrono::duration<double>(end - parsedAt).count();
        std::printf("round %d: %d products, %.1f MB: parse %.3f s, decode %.3f s, %.0f rows/s overall, %.0f rows/s decoding\n",
            round + 1, products, text.size() / 1e6, parseSeconds, decodeSeconds,
            products / (parseSeconds + decodeSeconds), products / decodeSeconds);
    }
    return 0;
}
