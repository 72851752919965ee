#pragma once

#include "Platform/UI/Button.h"

#include <string>

// A preset-client button: the client's logo on a box that shows selected while its login runs.
class LoginItem : public ui::Button {
public:
    explicit LoginItem(gfx::Rect frame);

    const std::string& clientId() const { return m_clientId; }
    void setClientId(std::string clientId) { m_clientId = std::move(clientId); }

private:
    std::string m_clientId;
};
