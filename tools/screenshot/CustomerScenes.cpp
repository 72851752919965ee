// Scenes of the customers tab with the sample customers, in English and Chinese, each with an
// upload's message: a reply that could not be read, and a session that could not be renewed.
#include "Classes/Customers/CustomerDataModel.h"
#include "Classes/Customers/CustomerViewController.h"
#include "Classes/Shell/UITabBarControllerExt.h"
#include "Core/Language.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Network/SubmitCustomerRst.h"
#include "Platform/UI/TestDriver.h"
#include "tools/sample-customers/SampleCustomers.h"
#include "tools/screenshot/SceneSupport.h"
#include "tools/screenshot/Scenes.h"

namespace screenshot {

namespace {

void uploadAnswered(ui::Window& window, ui::TestDriver& driver, int language, const char* status)
{
    useSampleCatalogue(language);
    if (!sample_customers::fill(*DataAccessManager::sharedDataModel()))
        sceneFailed("the sample customers could not be stored");
    CustomerDataModel::freeInstance();
    showShell(window, driver, UITabBarControllerExt::kTabCustomer);
    for (int pass = 0; pass < 100 && CustomerDataModel::sharedInstance()->isReloading(); ++pass)
        driver.advance(0.05);
    // The upload's reply as the link hands it over; a reply that could not be read has no status.
    auto reply = std::make_shared<SubmitCustomerRst>();
    reply->cmdCode = CustomerDataModel::kUploadCommand;
    if (status)
        reply->status = std::string(status);
    reply->message = Language::stringWithName(status ? status : "115");
    CustomerDataModel::sharedInstance()->ReciveHttpRespondInfo(reply);
    driver.settle();
}

void uploadUnexpected(ui::Window& window, ui::TestDriver& driver, int language)
{
    uploadAnswered(window, driver, language, nullptr);
}

void uploadSessionEnded(ui::Window& window, ui::TestDriver& driver, int language)
{
    uploadAnswered(window, driver, language, "401");
}

struct Registrar {
    Registrar()
    {
        registerInBothLanguages("customers-upload-unexpected", uploadUnexpected);
        registerInBothLanguages("customers-upload-session-ended", uploadSessionEnded);
    }
} g_registrar;

}

}
