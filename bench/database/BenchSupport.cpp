/*
 * Gives a bench a throwaway store and takes it away again. prepareStore installs the identity and
 * sets the folder and session before it first asks for the shared data model, and ends the process
 * if the folder or the models can't be had. finishStore releases that model before deleting the
 * folder remembered in g_folder.
 */
#include "bench/database/BenchSupport.h"

#include "Core/CurrentSession.h"
#include "Core/KalvoriaIdentity.h"
#include "Database/DataManager/DataAccessManager.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench_support {

namespace {

std::filesystem::path g_folder;

}

void finishStore()
{
    DataAccessManager::releaseDataModel();
    std::error_code error;
    std::filesystem::remove_all(g_folder, error);
}

std::filesystem::path prepareStore(const char* clientID)
{
    // mkdtemp overwrites the six X's in place, so afterwards pattern holds the real folder's path.
    std::string pattern = (std::filesystem::temp_directory_path() / "kalvoria-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    g_folder = pattern;
    KalvoriaIdentity::install();
    setenv("KALVORIA_DOCUMENTS_DIR", g_folder.c_str(), 1);
    std::string client = clientID;
    CurrentSession::publish({.accountID = "bench", .clientID = client, .vendorId = 1});
    if (!DataAccessManager::sharedDataModel()->hasModels()) {
        std::fprintf(stderr, "the store did not open (is the bundle folder built?)\n");
        std::exit(1);
    }
    return g_folder;
}

}
