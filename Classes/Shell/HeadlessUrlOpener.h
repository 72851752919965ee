#pragma once

#include "Platform/Foundation/UrlOpener.h"

// The application's opener when it runs headless: a link that passes the opener's check is
// logged instead of being handed to the desktop, which would start a browser or mail client.
class HeadlessUrlOpener final : public core::UrlOpener {
protected:
    bool launch(const std::string& url) override;
};
