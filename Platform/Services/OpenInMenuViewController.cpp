/*
 * Lays out a title and one button per application, and passes the tapped application's id to its
 * owner. The view is built once, in viewDidLoad, from the list given at construction; a tap
 * carries its row index to choose(), which closes the menu before it asks the owner to open the
 * file. The owner is held weakly, so a tap after it has gone does nothing.
 */
#include "Platform/Services/OpenInMenuViewController.h"

#include "Platform/Services/ServiceTexts.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"

namespace services {

OpenInMenuViewController::OpenInMenuViewController(std::weak_ptr<DocumentInteractionController> owner,
                                                   std::vector<OpenInApplication> applications)
    : m_owner(std::move(owner)), m_applications(std::move(applications))
{
}

// The extra row is the title: three applications give a height of 4 * 44 = 176.
gfx::Size OpenInMenuViewController::preferredSize() const
{
    return {kWidth, (double(m_applications.size()) + 1) * kRowHeight};
}

void OpenInMenuViewController::viewDidLoad()
{
    auto root = view();
    root->setFrame({{0, 0}, preferredSize()});
    root->setBackgroundColor(gfx::Color::white());

    auto title = std::make_shared<ui::Label>(gfx::Rect{0, 0, kWidth, kRowHeight});
    title->setText(ServiceTexts::text("OPENWITH", "Open with"));
    title->setFont(gfx::Font::boldSystemFont(17));
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setBackgroundColor(gfx::Color::rgb255(247, 247, 247));
    root->addSubview(title);

    // The actions are stored in the buttons, so they hold the menu weakly and do not keep it alive
    // through its own view.
    std::weak_ptr<OpenInMenuViewController> weak = std::static_pointer_cast<OpenInMenuViewController>(sharedFromThis());
    for (size_t i = 0; i < m_applications.size(); ++i) {
        double y = double(i + 1) * kRowHeight;
        auto row = std::make_shared<ui::Button>(gfx::Rect{0, y, kWidth, kRowHeight});
        row->setTitle(m_applications[i].name, ui::StateNormal);
        row->setTitleColor(gfx::Color::rgb255(0, 122, 255), ui::StateNormal);
        row->titleLabel()->setFont(gfx::Font::systemFont(17));
        row->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        row->setContentEdgeInsets({0, 16, 0, 16});
        row->addAction(ui::TouchUpInside, [weak, i](ui::Control&) {
            if (auto menu = weak.lock())
                menu->choose(i);
        });
        root->addSubview(row);
        // Added after its row and at the same y, so the line lies over the button's top edge.
        auto rule = std::make_shared<ui::View>(gfx::Rect{16, y, kWidth - 16, 1});
        rule->setBackgroundColor(gfx::Color::rgb255(200, 199, 204));
        root->addSubview(rule);
    }
}

void OpenInMenuViewController::choose(size_t index)
{
    auto owner = m_owner.lock();
    if (!owner || index >= m_applications.size())
        return;
    // Copied first, so the id does not depend on this menu's list once dismissing has begun.
    std::string id = m_applications[index].id;
    owner->dismissMenuAnimated(true);
    (void)owner->openWith(id);
}

}
