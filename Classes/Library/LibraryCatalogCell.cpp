/*
 * Lays out a category row with fixed frames, in white on clear backgrounds, and gives it an image
 * as selected background. The table's data source calls setIsFirstLine() for each row it hands out
 * and then fills in the count and, except for the first row, the title.
 */
#include "Classes/Library/LibraryCatalogCell.h"

#include "Classes/Common/BundleImage.h"
#include "Classes/Common/CountLabel.h"
#include "Core/Language.h"

#include "Platform/Graphics/Font.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

namespace {

std::shared_ptr<ui::Label> whiteLabel(gfx::Rect frame, ui::TextAlignment alignment)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setTextAlignment(alignment);
    label->setTextColor(gfx::Color::white());
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

}

LibraryCatalogCell::LibraryCatalogCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
    m_lbTitle = whiteLabel({10, 20, 160, 20}, ui::TextAlignment::Left);
    // The count label is built with the title label, so the title has to exist first.
    m_lbcount = std::make_shared<CountLabel>(gfx::Rect{170, 20, 45, 20}, m_lbTitle);
    m_lbcount->setTextColor(gfx::Color::white());
    m_lbcount->setBackgroundColor(gfx::Color::clear());
    m_imgicon = std::make_shared<ui::ImageView>(gfx::Rect{220, 25, 15, 15});
    m_imgicon->setImage(BundleImage::named("icon-arrowrgt.png"));
    m_imgline = std::make_shared<ui::ImageView>(gfx::Rect{1, 60, 225, 2});
    m_imgline->setImage(BundleImage::named("line-h.png"));
    // The element type is spelled out because the parts have different classes and a braced list
    // needs one common type.
    for (const std::shared_ptr<ui::View>& part : std::initializer_list<std::shared_ptr<ui::View>>{m_lbTitle, m_lbcount, m_imgicon, m_imgline})
        contentView()->addSubview(part);
    auto selected = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 240, 58});
    selected->setImage(BundleImage::named("navon-bg.png"));
    setSelectedBackgroundView(selected);
    setBackgroundColor(gfx::Color::clear());
}

void LibraryCatalogCell::setIsFirstLine(bool first)
{
    m_isFirstLine = first;
    // Set on every call, since a reused cell may have served as the other kind of row before.
    auto font = first ? gfx::Font::boldSystemFont(16) : gfx::Font::systemFont(17);
    if (first)
        m_lbTitle->setText(Language::stringWithName("ALL"));
    m_lbTitle->setFont(font);
    m_lbcount->setFont(font);
    // The downcast holds because the constructor stores a CountLabel in this Label pointer. It
    // runs after both fonts are in place.
    static_cast<CountLabel&>(*m_lbcount).fit();
}
