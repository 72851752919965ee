#pragma once

#include "Platform/Foundation/UrlOpener.h"

namespace core {

// Opens links with xdg-open, started directly with an argument vector (no shell) and reaped in
// the background.
class XdgUrlOpener final : public UrlOpener {
public:
    explicit XdgUrlOpener(std::string program = "xdg-open") : m_program(std::move(program)) { }

protected:
    bool launch(const std::string& url) override;

private:
    std::string m_program;
};

}
