/*
 * Runs the client's network code against a server in the same process. The settings must name the
 * server's port before a request goes out, so start comes first, then signIn and the exchanges,
 * then stop. Each exchange sends one request and pumps the main loop until its receiver holds a
 * reply.
 */
#include "tests/Customers/StandInLink.h"
#include "tests/support/PumpUntil.h"

#include "Network/NetworkModel.h"
#include "Network/NetworkRecDelegate.h"
#include "Network/RequestLogin.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"

namespace customer_testing {

namespace {

class Receiver : public NetworkRecDelegate {
public:
    void ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& received) override { reply = received; }
    std::shared_ptr<NetBaseRst> reply;
};

}

bool StandInLink::start()
{
    if (!m_server.start())
        return false;
    auto& defaults = core::UserDefaults::standard();
    defaults.set("IP", "127.0.0.1");
    defaults.set("Port", m_server.messagePort());
    defaults.set("Path", "KalvoriaSaas");
    return true;
}

void StandInLink::stop()
{
    // Requests are cancelled while the server still runs; the condition below never holds, so the
    // loop runs its full 0.05 seconds before the server stops.
    NetworkModel::sharedInstance()->cancelAllRequests();
    pumpUntil([] { return false; }, 0.05);
    m_server.stop();
}

bool StandInLink::signIn()
{
    auto login = std::make_shared<RequestLogin>();
    login->userName = "rep1";
    login->passWord = "secret";
    login->clientID = sample::SampleData::kClientId;
    login->deviceID = "device-1";
    auto reply = exchange(login);
    return reply && reply->isSuccess();
}

std::shared_ptr<NetBaseRst> StandInLink::exchange(const std::shared_ptr<RequestInterfaceBase>& request)
{
    auto receiver = std::make_shared<Receiver>();
    request->setReceiveDelegete(receiver);
    (void)NetworkModel::sharedInstance()->sendRequest(request);
    // After the limit the reply is still null, which signIn turns into false.
    pumpUntil([&] { return receiver->reply != nullptr; });
    return receiver->reply;
}

bool StandInLink::pumpUntil(const std::function<bool()>& done, double limitSeconds)
{
    return testing_support::pumpUntil(done, limitSeconds);
}

}
