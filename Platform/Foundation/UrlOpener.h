#pragma once

#include <memory>
#include <string>

namespace core {

// Hands a link to the desktop (the browser, the mail client). Only http, https and mailto links
// and the application's update link ("itms-services:") are passed on, and never a text that
// starts with "-", which the launcher could take for an option. The update link opens the web
// address of its manifest (http or https only); nothing is downloaded or installed.
// open() checks; launch() acts.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // False when the link was refused or could not be handed on; both are logged.
    [[nodiscard]] bool open(const std::string& url);
    static bool isAllowed(const std::string& url);

    // The process's opener: xdg-open by default; tests install a RecordingUrlOpener.
    static std::shared_ptr<UrlOpener> shared();
    static void setShared(std::shared_ptr<UrlOpener> opener);

protected:
    virtual bool launch(const std::string& url) = 0;
};

}
