// The server link's tests run without the property-list tables (only what shows texts links
// them), so the language service reads this small table of the texts the replies carry.
#include "Core/Language.h"

namespace {

[[maybe_unused]] const bool g_installed = [] {
    Language::setTableReader([](const std::filesystem::path& file) -> std::optional<Language::Table> {
        bool chinese = file.filename() == Language::tableFileName(2) + ".plist";
        return Language::Table{
            {"114", chinese ? "设备已锁定" : "Device locked"},
            {"115", chinese ? "无结果" : "No result"},
            {"200", chinese ? "成功" : "Success"},
            {"401", chinese ? "请重新登录" : "Sign in again"},
            {"999", chinese ? "网络错误" : "Network error"},
            {"DOWNLOADERROR", chinese ? "下载失败" : "Download failed"},
        };
    });
    return true;
}();

}
