#include "tests/QuoteOrders/OrderFixture.h"
#include "tests/support/PumpUntil.h"

#include "Classes/Common/MessageBox.h"
#include "Config/ConfigManager.h"
#include "Classes/Customers/CustomerDataModel.h"
#include "Classes/Login/LoginMode.h"
#include "Classes/QuoteOrders/QuoteOrderStore.h"
#include "Core/Language.h"
#include "Core/LanguageManager.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Network/NetworkModel.h"
#include "Network/RequestLogin.h"
#include "tests/Database/StoreTestSupport.h"
#include "tools/sample-catalogue/SampleCatalogue.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Responder.h"
#include "Platform/UI/View.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace order_testing {

namespace {

// The reply stays null until the network model delivers one, which is what exchange waits for.
class Receiver : public NetworkRecDelegate {
public:
    void ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& received) override { reply = received; }
    std::shared_ptr<NetBaseRst> reply;
};

}

void OrderFixture::SetUp()
{
    core::RunLoop::main().setClock(m_clock);
    LanguageManager::sharedInstance()->setCurrentLanguage(1);
    auto session = LoginMode::sharedInstance();
    session->setAcountID("rep1");
    session->setPassword("secret");
    session->setDeviceID("device-1");
    session->setClientID(sample::SampleData::kClientId);
    session->setVendorId(sample::SampleData::kVendorId);
    // The old model is let go before its folder is deleted, and the next one is made only
    // afterwards, so it starts without any rows from an earlier test.
    DataAccessManager::releaseDataModel();
    std::filesystem::remove_all(DataAccessManager::dataFilePath().parent_path());
    m_store = DataAccessManager::sharedDataModel();
    ASSERT_TRUE(m_store->hasModels());
    ASSERT_TRUE(sample_catalogue::fill(*m_store));
    ConfigManager::sharedInstance()->setModelDescArray(ConfigManager::splitModules("1,1,1,1,1,1,1"));
    m_window = std::make_shared<ui::Window>();
    m_window->setRootView(std::make_shared<ui::View>(m_window->bounds()));
    m_window->rootView()->setBackgroundColor(gfx::Color::white());
    m_window->makeKeyAndVisible();
    m_driver = std::make_unique<ui::TestDriver>(m_window);
    m_application = std::make_shared<testing_support::FakeApplication>();
    m_application->m_window = m_window;
    KalvoriaApplication::setShared(m_application);
}

void OrderFixture::TearDown()
{
    // Ending an edit can itself raise an alert, as a refused discount rate does, so this comes
    // before the alerts are dismissed.
    if (auto responder = ui::Responder::currentFirstResponder())
        (void)responder->resignFirstResponder();
    for (const auto& alert : ui::AlertView::visibleAlerts())
        alert->dismissWithClickedButtonIndex(0, false);
    MessageBox::sharedInstance()->EndBlockWait();
    if (m_driver)
        m_driver->advance(5);
    m_driver.reset();
    m_window->setRootViewController(nullptr);
    m_window.reset();
    // Work still queued on the main loop could reach the shared instances, so it is dropped before
    // they are freed.
    core::RunLoop::main().cancelAll();
    KalvoriaApplication::setShared(nullptr);
    QuoteOrderStore::freeInstance();
    CustomerDataModel::freeInstance();
    ConfigManager::freeInstance();
    // The fixture gives up its own reference first; otherwise it would keep the store alive past
    // the release.
    m_store.reset();
    DataAccessManager::releaseDataModel();
    LoginMode::freeInstance();
    LanguageManager::sharedInstance()->setCurrentLanguage(1);
}

std::shared_ptr<kalvoria_product_Entity> OrderFixture::product(int id, int count, std::optional<std::string> attributes)
{
    auto record = DataAccessManager::sharedDataModel()->getProductByProductId(id);
    // An id that the catalogue does not know gives a bare record with only that id, so a test can
    // also work with such a product. Count and attributes are set in both cases.
    if (!record) {
        record = std::make_shared<kalvoria_product_Entity>();
        record->product_id = id;
    }
    record->count = count;
    record->attributes = std::move(attributes);
    return record;
}

void OrderFixture::runSql(const std::string& sql)
{
    // Works on the database file by its path and not through the model's own methods, so a test
    // can make changes that those do not offer.
    store_testing::runSql(DataAccessManager::dataFilePath(), sql);
}

std::vector<std::string> OrderFixture::rows(const std::string& sql)
{
    return store_testing::column(DataAccessManager::dataFilePath(), sql);
}

std::vector<std::string> OrderFixture::alertTexts()
{
    std::vector<std::string> texts;
    for (const auto& alert : ui::AlertView::visibleAlerts())
        texts.push_back(alert->title() + ": " + alert->message());
    return texts;
}

std::string OrderFixture::text(const char* key)
{
    return Language::stringWithName(key);
}

bool OrderFixture::shows(const std::string& wanted) const
{
    auto texts = m_driver->visibleTexts();
    return std::find(texts.begin(), texts.end(), wanted) != texts.end();
}

void OrderServerFixture::SetUp()
{
    // The server comes first because its port goes into the defaults, and the login comes after
    // the base set-up because it needs the session made there.
    ASSERT_TRUE(m_server.start());
    auto& defaults = core::UserDefaults::standard();
    defaults.set("IP", "127.0.0.1");
    defaults.set("Port", m_server.messagePort());
    defaults.set("Path", m_server.options().messageSite);
    OrderFixture::SetUp();
    // The server's cookie, as an online login leaves it.
    auto login = std::make_shared<RequestLogin>();
    login->passWord = "secret";
    auto reply = exchange(login);
    ASSERT_TRUE(reply && reply->isSuccess());
    LoginMode::sharedInstance()->setLoginType(1);
    // Removes the login from the log, so that a test counts only its own requests.
    m_server.clearLog();
}

void OrderServerFixture::TearDown()
{
    NetworkModel::sharedInstance()->cancelAllRequests();
    // The condition is never true, so this simply runs the loop for 0.05 seconds after the
    // cancelling, while the instances that late callbacks may use still exist.
    pumpUntil([] { return false; }, 0.05);
    OrderFixture::TearDown();
    m_server.stop();
}

bool OrderServerFixture::pumpUntil(const std::function<bool()>& done, double limitSeconds)
{
    return testing_support::pumpUntil(done, limitSeconds);
}

bool OrderServerFixture::serverLogged(size_t count) const
{
    // Uses the real steady clock, so the limit of ten seconds does not depend on the clock the
    // fixture gave the main loop. The wait sleeps and does not run that loop; more entries than
    // asked for also count as success.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_server.requestLog().size() < count) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::shared_ptr<NetBaseRst> OrderServerFixture::exchange(const std::shared_ptr<RequestInterfaceBase>& request)
{
    auto receiver = std::make_shared<Receiver>();
    request->setReceiveDelegete(receiver);
    (void)NetworkModel::sharedInstance()->sendRequest(request);
    // When no reply comes in time the test is marked as failed but goes on, and null is returned,
    // so callers check the reply before using it.
    EXPECT_TRUE(pumpUntil([&] { return receiver->reply != nullptr; }));
    return receiver->reply;
}

std::vector<std::string> OrderServerFixture::methods() const
{
    std::vector<std::string> names;
    // A refused request is listed as its method name, then " refused: " and the reason, so one
    // comparison covers both order and refusals.
    for (const auto& entry : m_server.requestLog())
        names.push_back(entry.methodName + (entry.refusal.empty() ? "" : " refused: " + entry.refusal));
    return names;
}

}
