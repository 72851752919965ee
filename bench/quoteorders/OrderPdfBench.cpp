// Renders the PDF of a signed ten-line order with thumbnails many times and prints the median
// time against the 100 ms goal, then that of an order whose customer name is 100,000 characters
// long (texts are cut to their boxes before layout), against the same goal:
//   kv_bench_order_pdf [runs]
#include "Config/ConfigManager.h"
#include "Classes/QuoteOrders/QuoteOrderPDFViewController.h"
#include "Core/CurrentSession.h"
#include "Core/KalvoriaIdentity.h"
#include "Core/LanguageManager.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tools/samples/SampleOrder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

int main(int argc, char** argv)
{
    KalvoriaIdentity::install();
    // At least one run, since the median and the extremes are read from the list of times without
    // a check for an empty one. An argument that is no number counts as 0 and so gives 1.
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    namespace fs = std::filesystem;
    // mkdtemp() writes the folder's real name over the six X in place, so the string must be
    // writable and is taken as the root only after the call.
    std::string pattern = (fs::temp_directory_path() / "kalvoria-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return 1;
    fs::path root = pattern;
    // The folders exist and the variables are set before the first shared manager is asked for
    // below.
    for (const char* name : {"documents", "config", "cache"})
        fs::create_directories(root / name);
    ::setenv("KALVORIA_DOCUMENTS_DIR", (root / "documents").c_str(), 1);
    ::setenv("KALVORIA_DEFAULTS_DIR", (root / "config").c_str(), 1);
    ::setenv("KALVORIA_CACHE_DIR", (root / "cache").c_str(), 1);

    LanguageManager::sharedInstance()->setCurrentLanguage(1);
    CurrentSession::publish({.accountID = "rep1", .clientID = "bench"});
    ConfigManager::sharedInstance()->setModelDescArray(ConfigManager::splitModules("1,1,1,1,1,1,1"));
    samples::seedOrderStore(*DataAccessManager::sharedDataModel(), "Harbour Office Supplies", 10);

    auto window = std::make_shared<ui::Window>();
    ui::TestDriver driver(window);
    driver.setWaitsForWorkers(false);
    auto form = std::make_shared<QuoteOrderPDFViewController>();
    form->setOrder(samples::sampleOrder("Harbour Office Supplies", 10));
    window->setRootViewController(form);
    driver.settle();
    form->signatureValue()->setImage(samples::sampleSignature());

    // Times only createPDFData(), into a fresh buffer each run. The times come back sorted, so the
    // caller finds the fastest at the front, the slowest at the back and the median in the middle;
    // `bytes` keeps the size from the last run.
    auto timeRuns = [&](int count, size_t& bytes) {
        std::vector<double> times;
        for (int i = 0; i < count; ++i) {
            std::vector<std::uint8_t> pdf;
            auto start = std::chrono::steady_clock::now();
            form->createPDFData(pdf);
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            bytes = pdf.size();
        }
        std::sort(times.begin(), times.end());
        return times;
    };
    size_t bytes = 0;
    std::vector<double> times = timeRuns(runs, bytes);
    // For an even count this is the upper of the two middle values: with 50 runs, index 25, the
    // 26th fastest.
    double median = times[times.size() / 2];
    std::printf("order PDF, 10 lines with thumbnails and a signature: %zu bytes, %d runs\n", bytes, runs);
    std::printf("median:                  %.2f ms (%.2f to %.2f)\n", median, times.front(), times.back());
    std::printf("ratio to 100 ms (goal below 1): %.3f\n", median / 100);

    std::string longName;
    // The word has 21 characters, so the loop stops after 4,762 copies at 100,002 and the resize
    // cuts the last two.
    while (longName.size() < 100000)
        longName += "HarbourOfficeSupplies";
    longName.resize(100000);
    // The first order's store is let go before the session changes, so that the seeding below asks
    // for the data model anew under the second client.
    DataAccessManager::releaseDataModel();
    CurrentSession::publish({.accountID = "rep1", .clientID = "bench-long"});
    samples::seedOrderStore(*DataAccessManager::sharedDataModel(), longName, 10);
    form = std::make_shared<QuoteOrderPDFViewController>();
    form->setOrder(samples::sampleOrder(longName, 10));
    window->setRootViewController(form);
    driver.settle();
    form->signatureValue()->setImage(samples::sampleSignature());
    // A tenth of the runs but at least three: 50 gives 5, and 10 gives 3.
    std::vector<double> longTimes = timeRuns(std::max(3, runs / 10), bytes);
    double longMedian = longTimes[longTimes.size() / 2];
    std::printf("the same order for a customer name of 100,000 characters: %zu bytes, %zu runs\n", bytes, longTimes.size());
    std::printf("median:                  %.2f ms (%.2f to %.2f)\n", longMedian, longTimes.front(), longTimes.back());
    std::printf("ratio to 100 ms (goal below 1): %.3f\n", longMedian / 100);

    // Taken down from the user inward: the window drops the form, the form goes, then the store is
    // released, and only then is the folder beneath it deleted.
    window->setRootViewController(nullptr);
    form.reset();
    DataAccessManager::releaseDataModel();
    // With an error code the removal does not throw, so a folder that can't be deleted doesn't
    // fail a finished benchmark.
    std::error_code error;
    fs::remove_all(root, error);
    return 0;
}
