/*
 * Requests the client's configuration and turns the reply into rows of ConfigRst's configTable.
 * The sections are first collected in one pass, whatever their order, and the rows are then added
 * in a fixed order: module switches, application values, settings. A section that is absent or no
 * object adds no row.
 */
#include "Network/RequestConfig.h"

#include "Core/Formatting.h"
#include "Network/NetworkSession.h"
#include "Network/ReplyFields.h"
#include "Network/ReplyValue.h"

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

namespace {

// Positions in the list below; decodeContent switches on them, so enumerators and names must keep
// the same order.
enum Section { Configuration, AppConfiguration, Settings, kSectionFields };
const ReplyFields kSection { "configuration", "appConfiguration", "settings" };

// The module switches, in the order of the row's text.
enum Switch { Home, Category, Customer, Inventory, Library, Order, Sync, kSwitchFields };
const ReplyFields kSwitch { "home", "category", "customer", "inventory", "library", "order", "sync" };

enum App { DateFormat, ModifyPrice, kAppFields };
const ReplyFields kApp { "dateformat", "modifyprice" };

enum Setting { ViewType, OrderMethod, kSettingFields };
const ReplyFields kSetting { "view_type", "order_method" };

// The members of one section, or none when the section is absent or no object; a section named
// twice counts by its last value.
template<std::size_t N>
void readSection(net::JsonValue& value, const ReplyFields& fields, std::optional<ReplyScalars<N>>& section, bool keepContainerText = false)
{
    // Clearing first makes the last value count even when it is no object: an object followed by
    // null leaves the section absent.
    section.reset();
    if (!value.isObject())
        return;
    section.emplace();
    value.forEachField([&](std::string_view key, net::JsonValue& member) {
        int index = fields.indexOf(key);
        if (index != ReplyFields::kNone)
            (*section)[std::size_t(index)] = member.scalar(keepContainerText);
    });
}

}

void RequestConfig::decodeContent(NetBaseRst& reply, net::JsonValue& content) const
{
    auto& result = static_cast<ConfigRst&>(reply);
    std::optional<ReplyScalars<kSwitchFields>> configuration;
    std::optional<ReplyScalars<kAppFields>> app;
    std::optional<ReplyScalars<kSettingFields>> settings;
    content.forEachField([&](std::string_view key, net::JsonValue& value) {
        switch (kSection.indexOf(key)) {
        case Configuration:
            // The container text is kept because describe() writes a switch that holds an array or
            // object as JSON.
            readSection(value, kSwitch, configuration, true);
            break;
        case AppConfiguration:
            readSection(value, kApp, app);
            break;
        case Settings:
            readSection(value, kSetting, settings);
            break;
        default:
            break;
        }
    });

    // The rows carry the session's client id, not the clientId that was sent, and share one time.
    auto session = NetworkSession::clientID();
    std::string now = Formatting::currentTime();
    auto row = [&](const char* type, std::optional<std::string> desc) {
        auto entity = std::make_shared<ConfigEntity>();
        entity->clientid = session;
        entity->configType = type;
        entity->desc = std::move(desc);
        entity->update_date = now;
        result.configTable.push_back(entity);
    };

    if (configuration) {
        const auto& v = *configuration;
        // Every switch but the quote orders' must be there; an absent one is written "(null)".
        bool complete = true;
        // Order is the one switch not asked for here. If another is absent, the whole
        // configuration row is left out, not just that switch.
        for (int key : { Home, Category, Sync, Inventory, Library, Customer })
            complete = complete && v[std::size_t(key)].present();
        if (complete) {
            std::string desc;
            // Walks the enumerators in order: with every switch true and order absent, the row's
            // text is "1,1,1,1,1,(null),1".
            for (std::size_t key = 0; key < kSwitchFields; ++key) {
                if (!desc.empty())
                    desc += ",";
                desc += ReplyValue::describe(v[key]);
            }
            row("configuration", desc);
        }
    }
    // Once the section is an object both rows are written, with defaults for absent or empty
    // members: {"dateformat":""} gives "MM/dd/yy" and "0".
    if (app) {
        auto dateFormat = ReplyValue::text((*app)[DateFormat]);
        row("date_format", dateFormat && !dateFormat->empty() ? *dateFormat : "MM/dd/yy");
        auto modifyPrice = ReplyValue::text((*app)[ModifyPrice]);
        row("modify_price", modifyPrice && !modifyPrice->empty() ? *modifyPrice : "0");
    }
    // Settings have no defaults: an absent member adds no row, and one that holds an array or
    // object adds a row without desc.
    if (settings) {
        if ((*settings)[ViewType].present())
            row("left_panel", ReplyValue::text((*settings)[ViewType]));
        if ((*settings)[OrderMethod].present())
            row("order_method", ReplyValue::text((*settings)[OrderMethod]));
    }
}
