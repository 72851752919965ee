#pragma once

// Tests of the quote order module on a database of their own: the stand-in server's client and
// account, the sample catalogue in the store, the interface in English with every module shown,
// the main loop on a manual clock and a key window for the screens, alerts and toasts.

#include "Classes/QuoteOrders/QuoteOrderStoreDelegate.h"
#include "Core/KalvoriaApplication.h"
#include "tools/support/FakeApplication.h"
#include "Database/Records/kalvoria_product_Entity.h"
#include "tools/sample-server/SampleServer.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DataAccessManager;
class NetBaseRst;
class RequestInterfaceBase;

namespace order_testing {


// What the store tells the screen that shows: each report as "status: message", and each request
// to leave.
class StoreListener : public QuoteOrderStoreDelegate {
public:
    void finishedUploadQuoteOrders(const std::string& status, const std::string& message) override { reports.push_back(status + ": " + message); }
    void popSelfView() override { ++pops; }

    std::vector<std::string> reports;
    int pops = 0;
};

class OrderFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A record of the sample product with a count and an attribute text, as the catalogue hands it.
    static std::shared_ptr<kalvoria_product_Entity> product(int id, int count = 1, std::optional<std::string> attributes = std::nullopt);
    static void runSql(const std::string& sql);
    static std::vector<std::string> rows(const std::string& sql);
    // The texts of the alerts on screen, "title: message", oldest first.
    static std::vector<std::string> alertTexts();
    static std::string text(const char* key);
    bool shows(const std::string& text) const;
    void advance(double seconds) { m_driver->advance(seconds); }

    std::shared_ptr<core::ManualClock> m_clock = std::make_shared<core::ManualClock>();
    std::shared_ptr<testing_support::FakeApplication> m_application;
    std::shared_ptr<ui::Window> m_window;
    std::unique_ptr<ui::TestDriver> m_driver;
    std::shared_ptr<DataAccessManager> m_store;
};

// The same, signed in at a stand-in server of its own (the session online), whose request log and
// scripted faults the test reads and sets.
class OrderServerFixture : public OrderFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the main loop until done() holds or ten seconds passed.
    static bool pumpUntil(const std::function<bool()>& done, double limitSeconds = 10);
    // Waits, without running the main loop, until the server has logged that many requests.
    bool serverLogged(size_t count) const;
    std::shared_ptr<NetBaseRst> exchange(const std::shared_ptr<RequestInterfaceBase>& request);
    // The method names of the requests the server took, in order.
    std::vector<std::string> methods() const;

    sample::SampleServer m_server;
};

}
