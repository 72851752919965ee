#include "tools/sample-server/SampleServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

namespace {

using nlohmann::json;

// The spelling is the one the server expects, and any change to it here would make the valid
// requests fail with "wrong Content-Type".
constexpr const char* kType = "applicatioin/bin;charset=UTF-8";
// The digest a login sends as its password. The case of the letters counts: the same digits in
// upper case are refused below.
const std::string kSecretDigest = "5eb65d433a752f20d1da4eb86c784c8a";

// What came of one request. The HTTP code stays 0 when no response arrived, and the status stays
// empty when the body is not a JSON object with results, as with a downloaded file.
struct Answer {
    int http { 0 };
    std::string status;
    // The reason from the server's log, empty when the request was accepted.
    std::string refusal;
    std::string body;
};

class SampleServerTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test itself from running, so no test talks to a server
    // that did not start.
    void SetUp() override { ASSERT_TRUE(m_server.start()); }
    void TearDown() override { m_server.stop(); }

    // dump() without an indent writes compact JSON, which the server insists on: a single added
    // space is refused.
    static std::string body(const json& parameters) { return json { { "root", { { "parameters", parameters } } } }.dump(); }

    // Sends one request over a connection of its own and gathers the outcome. A method other than
    // POST and PUT goes out as a GET, for which text and type are ignored.
    Answer send(int port, const std::string& method, const std::string& target, const std::string& text, const std::string& type = kType,
        const std::string& cookie = "")
    {
        httplib::Client client("127.0.0.1", port);
        // Targets must arrive exactly as written, because the tests tell Vendor? from Vendor%3F.
        client.set_url_encode(false);
        httplib::Headers headers;
        if (!cookie.empty())
            headers.emplace("Cookie", cookie);
        httplib::Result response = method == "POST" ? client.Post(target.c_str(), headers, text, type.c_str())
            : method == "PUT"                       ? client.Put(target.c_str(), headers, text, type.c_str())
                                                    : client.Get(target.c_str(), headers);
        Answer answer;
        if (!response)
            return answer;
        answer.http = response->status;
        answer.body = response->body;
        // With exceptions turned off, a body that is not JSON gives a discarded value, which fails
        // the is_object() check instead of ending the test.
        auto reply = json::parse(response->body, nullptr, false);
        if (reply.is_object() && reply.contains("results"))
            answer.status = reply["results"].back().value("status", "");
        // The newest log entry is taken to be this request's, so no other request may be logged in
        // the meantime.
        answer.refusal = m_server.requestLog().back().refusal;
        return answer;
    }
    Answer message(const std::string& target, const std::string& text, const std::string& type = kType, const std::string& cookie = "")
    {
        return send(m_server.messagePort(), "POST", target, text, type, cookie);
    }

    static json login(json password = kSecretDigest, const std::string& client = "Demo")
    {
        return { { "methodName", "login" }, { "version", "1.0.0" }, { "accountId", "rep1" }, { "deviceId", "d" }, { "password", password }, { "clientId", client } };
    }
    // A request for the full product table; the arguments let a test name an account or client
    // other than the session's.
    static json sync(const std::string& account = "rep1", const std::string& client = "Demo")
    {
        return { { "methodName", "syncData" }, { "accountId", account }, { "clientId", client }, { "deviceId", "d" }, { "syncType", "product" }, { "isFull", "true" } };
    }
    static json table(const std::string& type)
    {
        json parameters = sync();
        parameters["syncType"] = type;
        return parameters;
    }
    // An acknowledgement names its table in tableType, where a table request uses syncType.
    static json acknowledge(const std::string& type)
    {
        return { { "methodName", "syncDataFinished" }, { "accountId", "rep1" }, { "clientId", "Demo" }, { "tableType", type } };
    }
    // An upload has the same method name as a table request and differs by its syncData member.
    // The payload goes in as a text, so its quotes are escaped once more inside the envelope.
    static json upload(const std::string& payload)
    {
        return { { "methodName", "syncData" }, { "accountId", "rep1" }, { "clientId", "Demo" }, { "syncData", payload } };
    }
    // The cookie of a new login.
    std::string signIn()
    {
        // Only the part before the first semicolon is kept, since a Cookie header carries the name
        // and value without the attributes. If the login gets no response the result is empty,
        // which send() treats as no cookie. The login counts as a request in the server's log.
        httplib::Client client("127.0.0.1", m_server.messagePort());
        auto response = client.Post("/KalvoriaSaas/Vendor?", body(login()), kType);
        std::string cookie = response ? response->get_header_value("Set-Cookie") : "";
        return cookie.substr(0, cookie.find(';'));
    }

    sample::SampleServer m_server;
};

TEST_F(SampleServerTest, RefusesWhatTheProtocolRulesOutWithItsReason)
{
    std::string cookie = signIn();
    ASSERT_FALSE(cookie.empty());
    // Each of these starts from valid parameters and breaks one rule, so that the refusal can be
    // traced to that rule.
    json numeric = login();
    numeric["deviceId"] = 5;
    json extra = login();
    extra["sessionId"] = "S1";
    json noType = sync();
    noType.erase("syncType");
    json wrongFull = sync();
    wrongFull["isFull"] = "yes";
    json wrongMethod = login();
    wrongMethod["methodName"] = "syncData";
    std::string spaced = body(login());
    // The space goes in right behind the opening brace: still valid JSON, but no longer compact.
    spaced.insert(1, " ");
    struct Case {
        std::string target;
        std::string text;
        std::string type;
        std::string cookie;
        std::string reason;
    };
    // The reason is a piece of the refusal text, not the whole of it. Whatever goes to SyncServer
    // or SyncClient carries a valid cookie, so that a missing session cannot be the cause.
    const Case cases[] = {
        { "/KalvoriaSaas/Vendor", body(login()), kType, "", "heads" },
        { "/KalvoriaSaas/Vendor?x=1", body(login()), kType, "", "heads" },
        { "/KalvoriaSaas/Vendor%3F", body(login()), kType, "", "heads" },
        { "/KalvoriaSaas/SyncServer;jsessionid=S1", body(sync()), kType, cookie, "heads" },
        { "/Other/Vendor?", body(login()), kType, "", "unknown site path" },
        { "/KalvoriaSaas/Vendor?", body(login()), "application/json", "", "wrong Content-Type" },
        { "/KalvoriaSaas/Vendor?", spaced, kType, "", "not compact JSON" },
        { "/KalvoriaSaas/Vendor?", "login=rep1", kType, "", "not compact JSON" },
        { "/KalvoriaSaas/Vendor?", json { { "root", { { "parameters", login() } } }, { "x", 1 } }.dump(), kType, "", "root" },
        { "/KalvoriaSaas/Vendor?", body(numeric), kType, "", "parameter deviceId is not a text" },
        { "/KalvoriaSaas/Vendor?", body(extra), kType, "", "parameter sessionId is not one of the command's" },
        { "/KalvoriaSaas/Vendor?", body(wrongMethod), kType, "", "does not go with the head" },
        { "/KalvoriaSaas/Vendor?", body(login("5EBE2294ECD0E0F08EAB7690D2A6EE69")), kType, "", "lower-case MD5" },
        { "/KalvoriaSaas/SyncServer;", body(sync("rep2")), kType, cookie, "accountId differs" },
        { "/KalvoriaSaas/SyncServer;", body(sync("rep1", "demo")), kType, cookie, "clientId differs" },
        { "/KalvoriaSaas/SyncServer;", body(noType), kType, cookie, "parameter syncType is missing" },
        { "/KalvoriaSaas/SyncServer;", body(wrongFull), kType, cookie, "isFull" },
        { "/KalvoriaSaas/SyncClient;", body(upload(R"({"order": []})")), kType, cookie, "syncData is not compact JSON" },
        { "/KalvoriaSaas/SyncClient;", body(upload(R"({"order":[{"order_id":1}]})")), kType, cookie, "lacks the member" },
        { "/KalvoriaSaas/SyncClient;", body(upload(R"({"orders":[]})")), kType, cookie, "four arrays" },
        { "/KalvoriaSaas/SyncClient;", body(upload(R"({"kalvoria_customer":[],"kalvoria_customer_address":[],"kalvoria_customer_attribute":[],"kalvoria_customer_contact":[{"customer_id":"-3"}]})")), kType, cookie, "wrong kind" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target + " " + c.text);
        Answer answer = message(c.target, c.text, c.type, c.cookie);
        EXPECT_EQ(answer.http, 400);
        // A refusal shows twice, as the HTTP code and as the status in the reply's results.
        EXPECT_EQ(answer.status, "400");
        EXPECT_NE(answer.refusal.find(c.reason), std::string::npos) << answer.refusal;
    }
    EXPECT_EQ(send(m_server.messagePort(), "GET", "/KalvoriaSaas/Vendor?", "").refusal, "method GET instead of POST");
    // The refused uploads among the cases must not have been kept.
    EXPECT_TRUE(m_server.uploads().empty());

    int files = m_server.filePort();
    const std::string file = "/kalvoria_saas/images/Demo/product/p1-1.png";
    // A download is a POST with an empty body and the same Content-Type as a message. This
    // accepted request is the baseline; the ones after it change one thing each.
    EXPECT_EQ(send(files, "POST", file, "").http, 200);
    EXPECT_EQ(send(files, "GET", file, "").refusal, "method GET instead of POST");
    EXPECT_EQ(send(files, "POST", file, "x").refusal, "a download with a body");
    EXPECT_EQ(send(files, "POST", file, "", "application/octet-stream").refusal, "wrong Content-Type");
    EXPECT_EQ(send(files, "POST", file + "?v=2", "").refusal, "a query after the file name");
    // The folder name is compared with its case, although a login accepts the client id "demo".
    EXPECT_EQ(send(files, "POST", "/kalvoria_saas/images/demo/product/p1-1.png", "").refusal, "not a file of the client's folders");
    EXPECT_EQ(send(files, "POST", "/kalvoria_saas/images/Demo/kalvoria_lite.sqlite", "").http, 400);
}

TEST_F(SampleServerTest, AnswersAsTheHostedServerDoes)
{
    // The login finds the client whatever the case of its id and answers with "Demo". Later
    // requests must use that spelling: a table request for "demo" is refused.
    Answer typedInLowerCase = message("/KalvoriaSaas/Vendor?", body(login(kSecretDigest, "demo")));
    EXPECT_EQ(typedInLowerCase.status, "200");
    EXPECT_EQ(json::parse(typedInLowerCase.body)["content"]["vendor"]["clientId"], "Demo") << "the server's spelling";
    json withoutDevice = login();
    withoutDevice.erase("deviceId");
    EXPECT_EQ(message("/KalvoriaSaas/Vendor?", body(withoutDevice)).status, "200") << "absent values are valid";
    EXPECT_EQ(message("/KalvoriaSaas/Vendor?", body(login("00000000000000000000000000000000"))).status, "206");

    std::string cookie = signIn();
    EXPECT_EQ(message("/KalvoriaSaas/SyncServer;", body(sync()), kType, cookie).status, "200");
    EXPECT_EQ(message("/KalvoriaSaas/SyncClient;", body(upload(R"({"order":[]})")), kType, cookie).status, "200");
    // An accepted upload is kept as the exact text that came in, even with no orders in it.
    EXPECT_EQ(m_server.uploads(), std::vector<std::string> { R"({"order":[]})" });

    // From here on the data is read directly, without a request. The second argument of
    // tableContent chooses between the full table and the changes only.
    const auto& data = m_server.data();
    auto full = data.tableContent("product", true)[0];
    auto changes = data.tableContent("product", false)[0];
    EXPECT_EQ(full.size(), std::size_t(sample::SampleData::kCatalogueProducts));
    ASSERT_EQ(changes.size(), 2u);
    // A removal travels as a row with publish -1; leaving the row out would look the same as no
    // change.
    EXPECT_EQ(changes[1]["publish"], -1) << "a removed product";
    EXPECT_EQ(full[4]["price"], -1) << "a product without a price";
    // The member is left out altogether, so a reader has to allow for its absence.
    EXPECT_FALSE(full[4].contains("discountPrice"));
    // The row of an unpublished image stays in the table with imagePublish 0, while its file is
    // missing from the files on offer.
    EXPECT_EQ(full[3]["images"][1]["imagePublish"], 0);
    EXPECT_EQ(data.files().count("product/" + full[3]["images"][1]["fullAddress"].get<std::string>()), 0u) << "an unpublished image is not offered";
    // The name has spaces and a dash outside ASCII, so a URL made from it needs escaping.
    EXPECT_EQ(full[1]["images"][1]["fullAddress"], "Office Chair – side.png");
    // keyIDS is a text, even where it holds a single number.
    EXPECT_EQ(data.tableContent("file", false)[2]["keyIDS"], "2");
    EXPECT_EQ(data.tableContent("file", true)[0][1]["info"], "195.3 KB,02:15");
}

TEST_F(SampleServerTest, ARequestOfNoKnownSessionIsRefusedApartAndARestartForgetsTheSessions)
{
    // A missing session is answered with 401, apart from the 400 of a broken rule, so a client can
    // tell when a new login will help.
    auto refusedForWantOfSession = [&](const Answer& answer) {
        EXPECT_EQ(answer.http, 401);
        EXPECT_EQ(answer.status, "401");
        EXPECT_EQ(json::parse(answer.body)["results"][0]["detail"], "no session");
        EXPECT_EQ(answer.refusal, "no session of a login");
    };
    for (const json& parameters : { sync(), acknowledge("product"), upload(R"({"order":[]})") }) {
        SCOPED_TRACE(parameters.dump());
        // Only the upload has a member called syncData and so goes to SyncClient; in a table
        // request syncData is merely the value of methodName. The table request and the
        // acknowledgement go to SyncServer.
        std::string head = parameters["methodName"] == "syncDataFinished" || !parameters.contains("syncData") ? "SyncServer;" : "SyncClient;";
        refusedForWantOfSession(message("/KalvoriaSaas/" + head, body(parameters)));
    }

    std::string cookie = signIn();
    int port = m_server.messagePort();
    ASSERT_EQ(message("/KalvoriaSaas/SyncServer;", body(sync()), kType, cookie).status, "200");
    ASSERT_TRUE(m_server.restart());
    // The port survives the restart, so a client's settings still hold; only its cookie has become
    // worthless.
    EXPECT_EQ(m_server.messagePort(), port);
    refusedForWantOfSession(message("/KalvoriaSaas/SyncServer;", body(sync()), kType, cookie));
    // signIn() runs while the arguments are evaluated, so the new session exists before the
    // request is sent.
    EXPECT_EQ(message("/KalvoriaSaas/SyncServer;", body(sync()), kType, signIn()).status, "200");
}

TEST_F(SampleServerTest, ATruncatedReplyIsTheRepliesFirstHalfUnderItsOwnLength)
{
    // The fault applies to the first login only, which makes the second one the whole reply to
    // compare with.
    m_server.setCommandFault("login", sample::Fault::truncated().firstTimes(1));
    Answer cut = message("/KalvoriaSaas/Vendor?", body(login()));
    Answer whole = message("/KalvoriaSaas/Vendor?", body(login()));
    // The shortened body arrives as a complete HTTP reply with code 200, so nothing but parsing
    // reveals the cut.
    EXPECT_EQ(cut.http, 200);
    EXPECT_TRUE(json::parse(cut.body, nullptr, false).is_discarded());
    ASSERT_EQ(json::parse(whole.body)["results"][0]["status"], "200");
    // The half is rounded down: a reply of 301 bytes is cut to 150. The comparison relies on both
    // logins giving replies of equal length.
    EXPECT_EQ(cut.body.size(), whole.body.size() / 2);
    EXPECT_EQ(cut.body.substr(0, 20), whole.body.substr(0, 20));
}

TEST_F(SampleServerTest, TableRepliesFollowTheDataChangedBetweenRequests)
{
    std::string cookie = signIn();
    // Requests a table with the given parameters and returns its rows, the first array in content.
    auto products = [&](const json& parameters) {
        Answer answer = message("/KalvoriaSaas/SyncServer;", body(parameters), kType, cookie);
        EXPECT_EQ(answer.status, "200");
        return json::parse(answer.body, nullptr, false)["content"][0];
    };
    json changesOnly = sync();
    // The value is the text "false" and not a JSON boolean, because parameters that are not texts
    // are refused.
    changesOnly["isFull"] = "false";
    std::string first = products(sync()).dump();
    EXPECT_EQ(products(sync()).dump(), first) << "the same data, the same reply";
    EXPECT_EQ(products(changesOnly).size(), 2u) << "the changes only, not the whole reply written before";

    // The data is altered in place while the server runs, so a reply written earlier must not be
    // sent again after this.
    m_server.data().client().products[0].name = "Renamed chair";
    m_server.data().client().products[2].changed = true;
    EXPECT_EQ(products(sync())[0]["productName"], "Renamed chair");
    // The changed flag brings products[2] into the changes, from 2 rows to 3; the new name of
    // products[0] adds none.
    EXPECT_EQ(products(changesOnly).size(), 3u);
    // One login and five table requests.
    EXPECT_EQ(m_server.requestLog().size(), 6u) << "every request logged, written reply or not";
}
TEST_F(SampleServerTest, KeepsConnectionsAliveAndAppliesFaultsForTheFirstAttempts)
{
    // The key joins the method and the table, so the fault hits the product table and leaves the
    // login alone.
    m_server.setCommandFault("syncData:product", sample::Fault::withStatus("207", "Locked device").firstTimes(1));
    // One client serves all three requests, unlike send(), which connects anew each time.
    httplib::Client client("127.0.0.1", m_server.messagePort());
    client.set_keep_alive(true);
    client.set_url_encode(false);
    auto first = client.Post("/KalvoriaSaas/Vendor?", body(login()), kType);
    ASSERT_TRUE(first);
    std::string cookie = first->get_header_value("Set-Cookie");
    httplib::Headers headers { { "Cookie", cookie.substr(0, cookie.find(';')) } };
    auto faulted = client.Post("/KalvoriaSaas/SyncServer;", headers, body(sync()), kType);
    auto normal = client.Post("/KalvoriaSaas/SyncServer;", headers, body(sync()), kType);
    ASSERT_TRUE(faulted && normal);
    EXPECT_EQ(json::parse(faulted->body)["results"][0]["status"], "207");
    EXPECT_EQ(json::parse(faulted->body)["results"][0]["message"], "Locked device");
    EXPECT_EQ(json::parse(normal->body)["results"][0]["status"], "200");
    auto log = m_server.requestLog();
    ASSERT_EQ(log.size(), 3u);
    // A fault that was set up is not a refusal: the reply says 207, but the log gives no reason.
    EXPECT_EQ(log[1].refusal, "");
    // Entry 0 is the login and entry 2 the request after the fault, so the fault did not close the
    // connection either.
    EXPECT_EQ(log[0].connection, log[2].connection) << "one kept-alive connection";
}


// One order with one line, for the customer and under the vendor given.
std::string orderPayload(long long customer, int vendor = sample::SampleData::kVendorId)
{
    // The rows list all these members because an order that lacks one is refused; those that do
    // not matter here are empty or 0.
    json line = { { "order_item_id", 1 }, { "order_id", 1 }, { "customer_info_id", "" }, { "vendor_id", vendor }, { "product_id", 2 },
        { "order_item_sku", "SKU-2" }, { "order_item_name", "Office Chair" }, { "product_quantity", 1 }, { "product_item_price", 21.0 },
        { "product_final_price", 21.0 }, { "order_item_currency", "USD" }, { "order_item_subtotal", 21.0 }, { "order_status", 1 },
        { "cdate", "" }, { "mdate", "" }, { "product_attribute", "" }, { "discount_rat", 0 } };
    // The vendor goes into the order and its line alike, so a wrong one is refused for itself and
    // not because the two disagree.
    json order = { { "order_id", 1 }, { "customer_id", customer }, { "customer_info_id", "" }, { "customer_name", "C" }, { "vendor_id", vendor },
        { "order_number", "rep1_1" }, { "order_total", 21.0 }, { "order_subtotal", 21.0 }, { "order_tax", 0 }, { "order_tax_details", "" },
        { "order_shipping", 0 }, { "order_shipping_tax", 0 }, { "coupon_discount", 0 }, { "coupon_code", "" }, { "order_discount", 0 },
        { "order_currency", "USD" }, { "order_status", 1 }, { "cdate", "" }, { "mdate", "" }, { "ship_method", "" }, { "customer_note", "" },
        { "ip_address", "" }, { "uploaded", false }, { "discount_rats", 0 }, { "order_item", { { "order_items", json::array({ line }) } } } };
    // json::array is spelled out because a braced list with one element may be taken for the
    // element itself.
    return json { { "order", json::array({ order }) } }.dump();
}

// A device customer (negative id) with an address row for `addressCustomer`.
std::string customerPayload(long long customer, long long addressCustomer)
{
    // The address can name a customer other than the one uploaded with it, which is what the
    // server must notice. The attribute and contact arrays are empty but present, since a customer
    // upload needs all four.
    return json { { "kalvoria_customer", json::array({ { { "customer_id", customer }, { "customer_name", "New" }, { "customer_info_id", "" },
                      { "customer_publish", 1 }, { "customer_ordering", 0 }, { "discount", 0 } } }) },
        { "kalvoria_customer_address", json::array({ { { "id", -1 }, { "customer_id", addressCustomer }, { "address", "" }, { "city", "" },
                                           { "state", "" }, { "zip_code", "" } } }) },
        { "kalvoria_customer_attribute", json::array() }, { "kalvoria_customer_contact", json::array() } }.dump();
}

TEST_F(SampleServerTest, RefusesWhatTheOrderOfASessionForbids)
{
    struct Step {
        json parameters;
        std::string refusal; // "" when the step passes
    };
    // Runs the steps in turn under one new login, so what an earlier step achieved decides whether
    // a later one passes. A refused step does not end the session, and the steps after it go on
    // from where things stood.
    auto run = [&](const char* name, const std::vector<Step>& steps) {
        SCOPED_TRACE(name);
        std::string cookie = signIn();
        for (const auto& step : steps) {
            // An upload and a table request have the same method name, so the members tell them
            // apart.
            bool isUpload = step.parameters.contains("syncData") && !step.parameters.contains("syncType");
            Answer answer = message(isUpload ? "/KalvoriaSaas/SyncClient;" : "/KalvoriaSaas/SyncServer;", body(step.parameters), kType, cookie);
            SCOPED_TRACE(step.parameters.dump().substr(0, 120));
            if (step.refusal.empty()) {
                EXPECT_EQ(answer.status, "200") << answer.refusal;
            } else {
                EXPECT_EQ(answer.http, 400);
                EXPECT_NE(answer.refusal.find(step.refusal), std::string::npos) << answer.refusal;
            }
        }
    };
    // Fixes the id that the server will give to device customer -3, so that the last order can
    // name it.
    m_server.setNextCustomerId(900);
    // Customer 1 is known to the server and can be ordered for at once, 4711 is not. Ids below
    // zero come from the device: an order for -3 is refused at first, and once that customer is
    // uploaded, an order may use 900.
    run("orders and customers", {
        { upload(orderPayload(-3)), "device customer -3, which was not uploaded first" },
        { upload(orderPayload(0)), "without a customer id" },
        { upload(orderPayload(4711)), "customer 4711, which is not the client's" },
        { upload(orderPayload(1, 8)), "another vendor id" },
        { upload(customerPayload(4711, 4711)), "customer 4711, which is not the client's" },
        { upload(customerPayload(-3, -4)), "device customer -4, which was not uploaded first" },
        { upload(orderPayload(1)), "" },
        { upload(customerPayload(-3, -3)), "" },
        { upload(orderPayload(900)), "" }, // the id the upload handed out
    });
    // The acknowledgements must come in the order product, file, customer, each after its tables
    // were requested and each once. After the first one is accepted, table requests are refused
    // until the customer one has closed the round; then a table can be fetched and acknowledged
    // alone.
    run("acknowledgements", {
        { acknowledge("product"), "before any table" },
        { acknowledge("skin"), "before its archive" },
        { table("product"), "" },
        { acknowledge("file"), "before the library tables" },
        { table("file"), "" },
        { acknowledge("file"), "file acknowledged before product" },
        { acknowledge("customer"), "before the customer tables" },
        { table("customer"), "" },
        { acknowledge("product"), "" },
        { acknowledge("product"), "twice" },
        { table("customer"), "while the acknowledgements" },
        { acknowledge("customer"), "customer acknowledged before file" },
        { acknowledge("file"), "" },
        { acknowledge("customer"), "" },
        { table("file"), "" }, // the library's own refresh, after the synchronisation
        { acknowledge("file"), "" },
    });

    std::string cookie = signIn();
    // The download carries no cookie and still bears on the session: product tables are refused
    // until the skin archive is acknowledged.
    EXPECT_EQ(send(m_server.filePort(), "POST", "/kalvoria_saas/images/Demo/SkinImages.zip", "").http, 200);
    EXPECT_NE(message("/KalvoriaSaas/SyncServer;", body(table("product")), kType, cookie).refusal.find("before the skin archive was acknowledged"),
        std::string::npos);
    EXPECT_EQ(message("/KalvoriaSaas/SyncServer;", body(acknowledge("skin")), kType, cookie).status, "200");
    EXPECT_EQ(message("/KalvoriaSaas/SyncServer;", body(table("product")), kType, cookie).status, "200");

    const std::string file = "/kalvoria_saas/images/Demo/library/pdf/guide.pdf";
    // The same file may be fetched four times within one login. The fifth attempt is refused, and
    // signing in starts the count again.
    for (int attempt = 1; attempt <= 4; ++attempt)
        EXPECT_EQ(send(m_server.filePort(), "POST", file, "").http, 200) << attempt;
    EXPECT_NE(send(m_server.filePort(), "POST", file, "").refusal.find("attempt 5"), std::string::npos);
    signIn();
    EXPECT_EQ(send(m_server.filePort(), "POST", file, "").http, 200) << "a new login, a new count";
}

TEST_F(SampleServerTest, RefusesAFourthBatchDownloadAtOnceBesideTheOtherQueues)
{
    const std::string folder = "/kalvoria_saas/images/Demo/";
    std::vector<std::thread> held;
    // Each image gets a fault that holds its reply back, so the three downloads overlap.
    for (const char* name : { "p1-1.png", "p2-1.png", "p3-1.png" }) {
        m_server.setPathFault(name, sample::Fault::stall(600));
        // Every thread has a path and a client of its own, which gives three connections at once.
        // The replies are not looked at.
        held.emplace_back([this, path = folder + "product/" + name] {
            httplib::Client client("127.0.0.1", m_server.filePort());
            client.Post(path.c_str(), "", kType);
        });
    }
    // The three are held inside the server once the log has them.
    auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (m_server.requestLog().size() < 3 && std::chrono::steady_clock::now() < guard)
        std::this_thread::yield();
    // This check must not leave the test early: the threads have to be joined first, since
    // destroying one that is still joinable ends the program.
    EXPECT_EQ(m_server.requestLog().size(), 3u);
    if (m_server.requestLog().size() == 3) {
        // The library file is not counted among the batch downloads, so it passes while three
        // images are held. A fourth product image is refused, just as workQueueDownload() and its
        // sister queues run three transfers at most.
        EXPECT_EQ(send(m_server.filePort(), "POST", folder + "library/pdf/guide.pdf", "").http, 200) << "a single download beside the batch";
        Answer fourth = send(m_server.filePort(), "POST", folder + "product/p4-1.png", "");
        EXPECT_EQ(fourth.http, 400);
        EXPECT_EQ(fourth.refusal, "more than 3 batch downloads at once");
    }
    // TearDown stops the server once more, so stop() has to bear a second call.
    m_server.stop();
    for (auto& thread : held)
        thread.join();
}

}
