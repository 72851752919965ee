#pragma once

#include "Classes/Customers/SectionHeaderViewDelegate.h"
#include "Platform/UI/View.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class ImageView;
class Label;
}

// The header of a group of the customer list: its title upper-cased over the skinned bar. A tap
// anywhere flips its open state and reports the group opened or closed.
class SectionHeaderView : public ui::View {
public:
    static constexpr double kHeight = 50;

    static std::shared_ptr<SectionHeaderView> create(gfx::Rect frame, const std::string& title, int section, bool opened,
                                                     std::weak_ptr<SectionHeaderViewDelegate> delegate);
    SectionHeaderView(gfx::Rect frame, const std::string& title, int section, bool opened);

    int section() const { return m_section; }
    bool opened() const;
    // Sets the open state without reporting it.
    void setOpened(bool opened);
    void toggleOpen();
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }

private:
    std::shared_ptr<ui::ImageView> m_sectionbg;
    std::shared_ptr<ui::Label> m_titleLabel;
    // Holds the open state as its selected state; never seen.
    std::shared_ptr<ui::Button> m_disclosureButton;
    std::weak_ptr<SectionHeaderViewDelegate> m_delegate;
    int m_section = 0;
};
