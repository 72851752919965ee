// Times a catalogue search's first screenful (what a keystroke in the search field reads before
// its first frame) for texts of one to three characters, at 100,000 and 1,000,000 products (or
// the sizes given): common matches, rare ones, matches that all sort last in the name order,
// and none at all. Each time is the median of a few runs, with the fastest and slowest beside
// it, and its ratio to one 16.7 ms frame; the goal is one frame at 100,000 and two at 1,000,000.
// The longest later step reading the rest of the search is printed too.
#include "bench/database/BenchSupport.h"

#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/ProductSearch.h"
#include "tools/samples/LargeClient.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace bench_support;
using namespace samples;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kRuns = 7;
constexpr size_t kScreenful = 8;
constexpr int kBatch = 100000;

struct Spread {
    double median, fastest, slowest;
};

template <class Work>
Spread spreadOf(Work work)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i)
        times.push_back(secondsOf(work));
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front(), times.back()};
}

std::shared_ptr<kalvoria_product_Entity> named(int id, const std::string& name)
{
    auto product = std::make_shared<kalvoria_product_Entity>();
    product->product_id = id;
    product->product_sku = "S-" + std::to_string(id);
    product->product_name = name;
    product->product_publish = 1;
    return product;
}

void measure(int products)
{
    prepareStore(("bench-short-" + std::to_string(products)).c_str());
    auto store = DataAccessManager::sharedDataModel();
    double fill = 0;
    for (int from = 0; from < products; from += kBatch) {
        auto catalogue = makeCatalogue(std::min(kBatch, products - from));
        for (auto& product : catalogue.products) {
            product->product_id += from;
            product->product_sku = "SKU-" + std::to_string(product->product_id);
            product->product_name = "Product " + std::to_string(product->product_id % 977) + " model " + std::to_string(product->product_id);
        }
        fill += secondsOf([&] { (void)store->saveToDatabaseProduct(catalogue.products); });
    }
    // Rows that sort after every other: a few rare ones and a few thousand of one kind.
    RecordList<kalvoria_product_Entity> late;
    for (int i = 0; i < 20; ++i)
        late.push_back(named(products + 1 + i, "Zz 椅子 " + std::to_string(i)));
    for (int i = 0; i < 3000; ++i)
        late.push_back(named(products + 100 + i, "Zy 凳 " + std::to_string(i)));
    fill += secondsOf([&] { (void)store->saveToDatabaseProduct(late); });
    std::printf("%d products (+%zu named to sort last), filled in %.1f s\n", products, late.size(), fill);

    const std::vector<std::pair<const char*, const char*>> texts {
        {"9", "common, from the start"}, {"42", "common"}, {"el", "in every name"}, {"a", "in every tag"},
        {"椅", "rare, sorts last"}, {"椅子", "rare, sorts last"}, {"凳", "3,000, all sort last"}, {"Zy", "3,000, all sort last"},
        {"q", "none"}, {"Q7", "none"}, {"zz", "rare, sorts last"}, {"凳 1", "3 characters, sort last"}, {"x9z", "3 characters, none"},
    };
    double worst = 0;
    for (const auto& [text, what] : texts) {
        size_t found = 0;
        auto first = spreadOf([&] {
            ProductSearch search {std::string(text)};
            search.readAtLeast(kScreenful);
            found = search.productIDs().size();
        });
        // The rest, a step a pass, as the results list reads it after its first frame.
        ProductSearch search {std::string(text)};
        search.readAtLeast(kScreenful);
        double longest = 0;
        while (!search.isComplete())
            longest = std::max(longest, secondsOf([&] { search.readPart(); }));
        worst = std::max(worst, first.median);
        std::printf("  %-6s %-26s first screenful %7.2f ms (%.2f-%.2f) %5.2f frames, %zu rows; rest %zu rows, longest step %6.2f ms\n", text,
                    what, first.median * 1000, first.fastest * 1000, first.slowest * 1000, first.median / kFrame, found,
                    search.productIDs().size(), longest * 1000);
    }
    double goal = products > 100000 ? 2 : 1;
    std::printf("  longest first screenful %.2f frames (goal: at most %.0f)\n", worst / kFrame, goal);
    finishStore();
}

}

int main(int argc, char** argv)
{
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {100000, 1000000};
    for (int products : sizes)
        measure(products);
    return 0;
}
