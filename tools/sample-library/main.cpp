// Fills the stand-in server's library (its documents and categories, none of their files) into the
// store of client "demo" in the Documents folder that KALVORIA_DOCUMENTS_DIR names (else the
// application's own), as a synchronisation of the library would, for headless tours and runs.
#include "Core/CurrentSession.h"
#include "Core/KalvoriaIdentity.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Network/RequestSyncFileTable.h"
#include "Network/SyncFileTableRst.h"
#include "tools/sample-server/SampleData.h"

#include <cstdio>

int main()
{
    KalvoriaIdentity::install();
    CurrentSession::publish({.accountID = "rep1", .clientID = "demo"});
    auto tables = std::dynamic_pointer_cast<SyncFileTableRst>(RequestSyncFileTable().RequestDecode(sample::SampleData().tableReply("file", true)));
    auto store = DataAccessManager::sharedDataModel();
    bool filled = tables && store->hasModels() && store->saveToDatabaseLibraryFiles(tables->libFileTable)
        && store->saveToDatabaseLibraryCategory(tables->libCategoryTable);
    store.reset();
    DataAccessManager::releaseDataModel();
    if (!filled) {
        std::fprintf(stderr, "the sample library could not be stored\n");
        return 1;
    }
    return 0;
}
