#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace core {

// Who the application is, as far as the platform needs to know: the names of its folders, of the
// variables that move them, of its log and of its items in the desktop's secret store, and its
// helper programs. The
// application sets it once at start, before anything else of the platform runs; until then a
// neutral identity stands in, so nothing here names the application.
struct AppIdentity {
    // Folder names below the XDG folders and the system log's tag ("kalvoria").
    std::string name = "application";
    // Window titles and secret labels ("Kalvoria").
    std::string displayName = "Application";
    // Prefix of the variables that override the folders: <PREFIX>_DOCUMENTS_DIR and so on.
    std::string environmentPrefix = "APPLICATION";
    // Schema name of the secret-store items.
    std::string secretSchema = "org.application.Password";
    // User default that keeps the device id.
    std::string deviceIdKey = "ApplicationDeviceIdentifier";
    // The program that draws PDF pages in processes of its own (media::PageRenderer); with none,
    // no page is drawn.
    std::filesystem::path pageHelper;

    static void set(AppIdentity identity);
    // Safe from any thread.
    static std::shared_ptr<const AppIdentity> current();
};

}
