#pragma once

#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/View.h"

#include <memory>
#include <string>

// One button of the shell's bottom bar: an icon button with its title below. Selection, tag and
// actions are those of the inner button, so a touch's sender carries the tag.
class TabBarItemButton : public ui::View {
public:
    explicit TabBarItemButton(gfx::Rect frame = {});

    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title);
    std::shared_ptr<gfx::Image> imgNormal() const { return m_imgNormal; }
    void setImgNormal(std::shared_ptr<gfx::Image> image);
    std::shared_ptr<gfx::Image> imgFocus() const { return m_imgFocus; }
    void setImgFocus(std::shared_ptr<gfx::Image> image);

    bool isSelected() const { return m_btn->isSelected(); }
    void setSelected(bool selected);
    void setTag(int tag);
    int addAction(unsigned events, ui::Control::Action action) { return m_btn->addAction(events, std::move(action)); }

    const std::shared_ptr<ui::Button>& button() const { return m_btn; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_lableTitle; }

    static constexpr gfx::Color kSelectedColor = gfx::Color::rgb255(49, 122, 181);
    static constexpr gfx::Color kNormalColor = gfx::Color::rgb255(70, 70, 70);

private:
    std::shared_ptr<ui::Button> m_btn;
    std::shared_ptr<ui::Label> m_lableTitle;
    std::shared_ptr<gfx::Image> m_imgNormal;
    std::shared_ptr<gfx::Image> m_imgFocus;
    std::string m_title;
};
