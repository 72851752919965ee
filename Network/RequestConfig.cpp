#include "Network/RequestConfig.h"

#include "Classes/Services/Formatting.h"
#include "Network/NetworkSession.h"
#include "Network/ReplyValue.h"
#include "Platform/Foundation/ValueConversion.h"

RequestConfig::RequestConfig()
{
    cmdCode = 260;
    requestHead = "Component?";
    methodName = "loadConfigurationData";
}

std::optional<std::string> RequestConfig::RequestEncode()
{
    return encodeParameters({ { "clientId", clientId } });
}

std::shared_ptr<NetBaseRst> RequestConfig::RequestDecode(const net::Json* reply)
{
    auto result = std::make_shared<ConfigRst>();
    DecodeResults(*result, reply);
    const net::Json* content = ReplyValue::object(successContent(*result, reply));
    if (!content)
        return result;
    auto session = NetworkSession::clientID();
    std::string now = Formatting::currentTime();
    auto row = [&](const char* type, std::optional<std::string> desc) {
        auto entity = std::make_shared<ConfigEntity>();
        entity->clientid = session;
        entity->configType = type;
        entity->desc = std::move(desc);
        entity->update_date = now;
        result->configTable.push_back(entity);
    };

    if (const net::Json* configuration = ReplyValue::object(ReplyValue::member(*content, "configuration"))) {
        bool complete = true;
        for (const char* key : { "home", "category", "sync", "inventory", "library", "customer" })
            complete = complete && ReplyValue::member(*configuration, key);
        if (complete) {
            std::string desc;
            for (const char* key : { "home", "category", "customer", "inventory", "library", "order", "sync" }) {
                if (!desc.empty())
                    desc += ",";
                desc += core::ValueConversion::describe(ReplyValue::member(*configuration, key));
            }
            row("configuration", desc);
        }
    }
    if (const net::Json* app = ReplyValue::object(ReplyValue::member(*content, "appConfiguration"))) {
        auto dateFormat = ReplyValue::text(*app, "dateformat");
        row("date_format", dateFormat && !dateFormat->empty() ? *dateFormat : "MM/dd/yy");
        auto modifyPrice = ReplyValue::text(*app, "modifyprice");
        row("modify_price", modifyPrice && !modifyPrice->empty() ? *modifyPrice : "0");
    }
    if (const net::Json* settings = ReplyValue::object(ReplyValue::member(*content, "settings"))) {
        if (const net::Json* viewType = ReplyValue::member(*settings, "view_type"))
            row("left_panel", ReplyValue::text(viewType));
        if (const net::Json* orderMethod = ReplyValue::member(*settings, "order_method"))
            row("order_method", ReplyValue::text(orderMethod));
    }
    return result;
}
