// Fills the sample customers into the store of client "demo" in the Documents folder that
// KALVORIA_DOCUMENTS_DIR names (else the application's own), for headless tours.
#include "Core/CurrentSession.h"
#include "Core/KalvoriaIdentity.h"
#include "Database/DataManager/DataAccessManager.h"
#include "tools/sample-customers/SampleCustomers.h"

#include <cstdio>

int main()
{
    KalvoriaIdentity::install();
    CurrentSession::publish({.accountID = "rep1", .clientID = "demo"});
    auto store = DataAccessManager::sharedDataModel();
    bool filled = store->hasModels() && sample_customers::fill(*store);
    store.reset();
    DataAccessManager::releaseDataModel();
    if (!filled) {
        std::fprintf(stderr, "the sample customers could not be stored\n");
        return 1;
    }
    return 0;
}
