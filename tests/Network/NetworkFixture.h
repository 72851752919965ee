#pragma once

// Tests of the server link against the stand-in server on loopback: the main loop runs on a
// manual clock, the server settings point at the server's ports and the session is client
// "Demo" (the server's spelling), account "rep1", device "device-1". Requests that the server
// takes only after a login (tables, acknowledgements, uploads) need signIn() first.

#include "Core/CurrentSession.h"
#include "Network/DownloadProgressDelegate.h"
#include "Network/NetworkModel.h"
#include "Network/NetworkRecDelegate.h"
#include "Network/NetworkSession.h"
#include "Network/RequestLogin.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "tests/support/PumpUntil.h"
#include "tools/sample-server/SampleServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace testing_support {

class Receiver : public NetworkRecDelegate, public DownloadProgressDelegate {
public:
    void ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) override { replies.push_back(reply); }
    void ReciveDownloadPercent(const DownLoadRequestInfo& info) override { percents.push_back(info.downloadPercent); }
    void setProgress(float progress) override { batchProgress.push_back(progress); }

    template<class T>
    std::shared_ptr<T> last() const { return replies.empty() ? nullptr : std::dynamic_pointer_cast<T>(replies.back()); }

    std::vector<std::shared_ptr<NetBaseRst>> replies;
    std::vector<float> percents;
    std::vector<float> batchProgress;
};

// Upload payloads of the shapes the hosted server takes: one order with one line, and one
// customer made on the device with an address, an attribute and a contact.
inline const char* const kOrderPayload = R"({"order":[{"order_id":1,"customer_id":1,"customer_info_id":"","customer_name":"Harbour Supplies","vendor_id":7,)"
    R"("order_number":"rep1_130405060708","order_total":21.0,"order_subtotal":21.0,"order_tax":0,"order_tax_details":"","order_shipping":0,)"
    R"("order_shipping_tax":0,"coupon_discount":0,"coupon_code":"","order_discount":0,"order_currency":"USD","order_status":1,)"
    R"("cdate":"04/05/2013 06:07:08","mdate":"04/05/2013 06:07:08","ship_method":"","customer_note":"","ip_address":"","uploaded":false,)"
    R"("discount_rats":0,"order_item":{"order_items":[{"order_item_id":1,"order_id":1,"customer_info_id":"","vendor_id":7,"product_id":2,)"
    R"("order_item_sku":"SKU-2","order_item_name":"Office Chair","product_quantity":1,"product_item_price":21.0,"product_final_price":21.0,)"
    R"("order_item_currency":"USD","order_item_subtotal":21.0,"order_status":1,"cdate":"04/05/2013 06:07:08","mdate":"04/05/2013 06:07:08",)"
    R"("product_attribute":"Colour:Red","discount_rat":0}]}}]})";
inline const char* const kCustomerPayload = R"({"kalvoria_customer":[{"customer_id":-3,"customer_name":"New","customer_info_id":"","customer_publish":1,)"
    R"("customer_ordering":0,"discount":0}],"kalvoria_customer_address":[{"id":-1,"customer_id":-3,"address":"1 Quay","city":"Port","state":"",)"
    R"("zip_code":""}],"kalvoria_customer_attribute":[{"attribute_id":-1,"customer_id":-3,"attribute_fields_id":1,"attribute_value":"Retail"}],)"
    R"("kalvoria_customer_contact":[{"customer_id":-3,"contact_id":-1,"first_name":"Ann","last_name":"Ho","job_title":"","work_phone":"",)"
    R"("mobile_phone":"","email":"","im":"","note":""}]})";

class NetworkFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::RunLoop::main().setClock(m_clock);
        ASSERT_TRUE(m_server.start());
        auto& defaults = core::UserDefaults::standard();
        defaults.set("IP", "127.0.0.1");
        defaults.set("Port", m_server.messagePort());
        defaults.set("Path", "KalvoriaSaas");
        defaults.set("ImageIP", "127.0.0.1");
        defaults.set("ImagePort", m_server.filePort());
        defaults.set("ImagePath", "kalvoria_saas");
        CurrentSession::publish({.accountID = "rep1", .clientID = "Demo", .deviceID = "device-1"});
        m_receiver = std::make_shared<Receiver>();
    }

    void TearDown() override
    {
        NetworkModel::sharedInstance()->cancelAllRequests();
        NetworkModel::sharedInstance()->clearCookies();
        pumpUntil([] { return false; }, 0.05);
        m_server.stop();
        core::RunLoop::main().cancelAll();
        NetworkModel::setLockedUserHandler({});
        NetworkModel::setSessionRenewer({});
        CurrentSession::clear();
    }

    // Runs the main loop until the condition holds; the limit guards against a hung transfer.
    bool pumpUntil(const std::function<bool()>& done, double limitSeconds = 10)
    {
        return testing_support::pumpUntil(done, limitSeconds);
    }

    bool awaitReplies(std::size_t count) { return pumpUntil([&] { return m_receiver->replies.size() >= count; }); }

    // Logs in as the session, so that the server has its cookie; its reply and log entry are
    // not kept.
    void signIn()
    {
        auto receiver = std::make_shared<Receiver>();
        auto login = std::make_shared<RequestLogin>();
        login->passWord = "secret";
        login->setReceiveDelegete(receiver);
        (void)NetworkModel::sharedInstance()->sendRequest(login);
        ASSERT_TRUE(pumpUntil([&] { return !receiver->replies.empty(); }));
        ASSERT_EQ(receiver->replies[0]->status, "200");
        m_server.clearLog();
    }

    std::shared_ptr<core::ManualClock> m_clock = std::make_shared<core::ManualClock>();
    sample::SampleServer m_server;
    std::shared_ptr<Receiver> m_receiver;
};

}
