/*
 * Builds a search result row once, in the constructor, from parts with fixed frames; whoever shows
 * the row fills them in through the accessors and switches the duration line per file.
 */
#include "Classes/Library/LibrarySearchCell.h"

#include "Platform/Graphics/Font.h"
#include "Platform/UI/Label.h"

namespace {

std::shared_ptr<ui::Label> greyLabel(gfx::Rect frame)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setTextColor(gfx::Color::gray());
    label->setFont(gfx::Font::systemFont(14));
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

}

LibrarySearchCell::LibrarySearchCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
    // The cover reaches from x 5 to 89, just short of the labels at 90, and down to y 125, where
    // the duration line (105 + 20) ends too; a lower row would cut both.
    m_coverView = std::make_shared<ui::View>(gfx::Rect{5, 5, 84, 120});
    m_fileNameContentLabel = std::make_shared<ui::Label>(gfx::Rect{90, 0, 240, 60});
    // Zero means no limit on lines, so a long name wraps within its 60 points.
    m_fileNameContentLabel->setNumberOfLines(0);
    m_fileNameContentLabel->setTextColor(gfx::Color::rgb255(139, 34, 82));
    m_fileNameContentLabel->setFont(gfx::Font::named("Helvetica-Bold", 14));
    m_fileNameContentLabel->setBackgroundColor(gfx::Color::clear());
    m_infoContentLabel = greyLabel({90, 65, 150, 20});
    m_dateContentLabel = greyLabel({90, 85, 150, 20});
    m_durationContentLabel = greyLabel({90, 105, 150, 20});
    for (const std::shared_ptr<ui::View>& part : std::initializer_list<std::shared_ptr<ui::View>>{
             m_coverView, m_fileNameContentLabel, m_infoContentLabel, m_dateContentLabel, m_durationContentLabel})
        contentView()->addSubview(part);
    setDurationVisiable(false);
}

// Flag and label change together here. A reused row keeps its last state, so this has to be set
// for each file, video or not.
void LibrarySearchCell::setDurationVisiable(bool visible)
{
    m_durationVisiable = visible;
    m_durationContentLabel->setHidden(!visible);
}
