#pragma once

#include "Platform/UI/Button.h"

#include <memory>
#include <string>

namespace ui {
class Label;
}

// The catalogue's menu button: a button with a title label of its own.
class ReturnBackBtn : public ui::Button {
public:
    explicit ReturnBackBtn(gfx::Rect frame = {});

    std::string title() const;
    void setTitle(const std::string& title);
    const std::shared_ptr<ui::Label>& lblTitle_() const { return m_lblTitle; }

private:
    std::shared_ptr<ui::Label> m_lblTitle;
};
