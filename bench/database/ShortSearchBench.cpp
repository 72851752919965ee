// Times a catalogue search's first screenful (what a keystroke in the search field reads before
// its first frame) for texts of one to three characters, at 100,000 and 1,000,000 products (or
// the sizes given): common matches, rare ones, matches that all sort last in the name order,
// and none at all; then in a mixed catalogue of as many products, where one name in seven is
// Chinese and so sorts after every Latin name, for Chinese texts and broad Latin ones. Each time is the median of a few runs, with the fastest and slowest beside
// it, and its ratio to one 16.7 ms frame; the goal is one frame at 100,000 and two at 1,000,000.
// The longest later step reading the rest of the search is printed too.
#include "bench/database/BenchSupport.h"

#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/ProductModel.h"
#include "Database/DataManager/ProductSearch.h"
#include "Database/DataManager/ProductSearchTexts.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/WorkQueue.h"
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

struct TextFigures {
    Spread first;
    size_t found = 0, all = 0;
    double longestStep = 0;
};

TextFigures measureText(const char* text)
{
    TextFigures f;
    f.first = spreadOf([&] {
        ProductSearch search {std::string(text)};
        search.readAtLeast(kScreenful);
        f.found = search.productIDs().size();
    });
    // The rest, a step a pass, as the results list reads it after its first frame.
    ProductSearch search {std::string(text)};
    search.readAtLeast(kScreenful);
    while (!search.isComplete())
        f.longestStep = std::max(f.longestStep, secondsOf([&] { search.readPart(); }));
    f.all = search.productIDs().size();
    return f;
}

// Each text's first screenful and its longest later step, from the searched texts in memory,
// beside its first screenful read from the store alone (before those texts are read); the
// longest first screenful.
double measureTexts(const std::vector<std::pair<const char*, const char*>>& texts)
{
    auto store = DataAccessManager::sharedDataModel();
    std::vector<TextFigures> fromStore;
    for (const auto& entry : texts)
        fromStore.push_back(measureText(entry.first));
    // What the worker's read takes, timed here on the main thread.
    double read = secondsOf([] { (void)ProductModel::readSearchTexts(); });
    store->prepareProductSearch();
    core::WorkQueue::shared()->drain();
    core::RunLoop::main().runOnePass(0);
    auto searchTexts = store->productSearchTexts();
    if (!searchTexts) {
        std::fprintf(stderr, "the searched texts were not read\n");
        std::exit(1);
    }
    std::printf("  searched texts of %zu products read in %.0f ms (on a worker), %.1f MB\n", searchTexts->size(), read * 1000,
        double(searchTexts->bytes()) / 1e6);
    double worst = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        auto [text, what] = texts[i];
        auto f = measureText(text);
        if (f.all != fromStore[i].all) {
            std::fprintf(stderr, "\"%s\" finds %zu products in memory, %zu in the store\n", text, f.all, fromStore[i].all);
            std::exit(1);
        }
        worst = std::max(worst, f.first.median);
        std::printf("  %-12s %-28s first screenful %6.2f ms (%.2f-%.2f) %5.2f frames, %zu rows; rest %zu rows, longest step %5.2f ms;"
                    " from the store %7.2f ms\n",
            text, what, f.first.median * 1000, f.first.fastest * 1000, f.first.slowest * 1000, f.first.median / kFrame, f.found, f.all,
            f.longestStep * 1000, fromStore[i].first.median * 1000);
    }
    return worst;
}

void printGoal(int products, double worst)
{
    double goal = products > 100000 ? 2 : 1;
    std::printf("  longest first screenful %.2f frames (goal: at most %.0f)\n", worst / kFrame, goal);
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
    printGoal(products, measureTexts(texts));
    finishStore();
}

// One name in seven Chinese (a product word and a model number), the others Latin words and a
// number; "Widget" names sort last among the Latin ones.
void measureMixed(int products)
{
    prepareStore(("bench-mixed-" + std::to_string(products)).c_str());
    auto store = DataAccessManager::sharedDataModel();
    const char* const latin[] = {"Bracket", "Cable", "Gadget", "Holder", "Sprocket", "Widget"};
    const char* const chinese[] = {"办公椅", "书桌", "台灯", "文件柜", "沙发", "椅子垫", "打印机", "白板"};
    double fill = 0;
    for (int from = 0; from < products; from += kBatch) {
        RecordList<kalvoria_product_Entity> batch;
        for (int id = from + 1; id <= std::min(products, from + kBatch); ++id) {
            std::string name = id % 7 == 0 ? std::string(chinese[id / 7 % 8]) + " 型号 " + std::to_string(id)
                                            : std::string(latin[id % 6]) + " " + std::to_string(id);
            auto product = named(id, name);
            product->product_sku = "SKU-" + std::to_string(id);
            product->product_tags = "tag" + std::to_string(id % 20);
            batch.push_back(product);
        }
        fill += secondsOf([&] { (void)store->saveToDatabaseProduct(batch); });
    }
    std::printf("%d products of a mixed catalogue, one name in seven Chinese, filled in %.1f s\n", products, fill);
    printGoal(products, measureTexts({
        {"型", "1 Chinese, 1 in 7, sort late"}, {"椅", "1 Chinese, 1 in 28, sort late"}, {"型号", "2 Chinese, 1 in 7, sort late"},
        {"椅子", "2 Chinese, 1 in 56, sort late"}, {"型号 9", "4 characters, sort late"}, {"Widget 9", "broad Latin, sorts late"},
        {"Widget", "broad Latin, sorts late"}, {"et 1", "broad Latin"}, {"9", "common, from the start"},
    }));
    finishStore();
}

}

int main(int argc, char** argv)
{
    core::WorkQueue::ProcessScope workers;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {100000, 1000000};
    for (int products : sizes)
        measure(products);
    for (int products : sizes)
        measureMixed(products);
    return 0;
}
