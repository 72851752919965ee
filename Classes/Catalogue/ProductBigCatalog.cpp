/*
 * Builds the whole row once, in the constructor, with fixed frames for a width of 240. Only the
 * texts are left open: whoever uses the cell sets them through the label accessors, so a reused
 * cell keeps its pictures and needs just new texts.
 */
#include "Classes/Catalogue/ProductBigCatalog.h"

#include "Classes/Common/BundleImage.h"
#include "Classes/Common/CountLabel.h"

#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

ProductBigCatalog::ProductBigCatalog(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
    setBackgroundColor(gfx::Color::clear());
    contentView()->setBackgroundColor(gfx::Color::clear());
    m_lbTitle = std::make_shared<ui::Label>(gfx::Rect{10, 20, 160, 20});
    m_lbTitle->setTextColor(gfx::Color::white());
    m_lbTitle->setBackgroundColor(gfx::Color::clear());
    contentView()->addSubview(m_lbTitle);
    // The count label is given the title label at construction, so the title has to be created
    // first.
    m_lbcount = std::make_shared<CountLabel>(gfx::Rect{170, 20, 45, 20}, m_lbTitle);
    m_lbcount->setTextColor(gfx::Color::white());
    m_lbcount->setBackgroundColor(gfx::Color::clear());
    contentView()->addSubview(m_lbcount);
    m_imgline = std::make_shared<ui::ImageView>(gfx::Rect{1, 60, 240, 2});
    m_imgline->setImage(BundleImage::named("line-h.png"));
    contentView()->addSubview(m_imgline);
    m_imgicon = std::make_shared<ui::ImageView>(gfx::Rect{220, 25, 15, 15});
    m_imgicon->setImage(BundleImage::named("icon-arrowrgt.png"));
    contentView()->addSubview(m_imgicon);
    setSelectedBackgroundView(std::make_shared<ui::ImageView>(BundleImage::named("navon-bg.png")));
    // Ends at 58, two points above the separator at 60, so the highlight of a selected row does
    // not touch the line.
    selectedBackgroundView()->setFrame({0, 0, 240, 58});
    setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
}
