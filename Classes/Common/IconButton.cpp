/*
 * Dresses a button by its kind number: kindInfo maps the number to an icon file and a title key,
 * and setIconType applies both. The title is looked up afresh on each call, which is how
 * reloadText picks up a changed language.
 */
#include "Classes/Common/IconButton.h"

#include "Classes/Common/BundleImage.h"
#include "Core/Language.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

namespace {

struct KindInfo {
    const char* icon;
    const char* titleKey;
};

const KindInfo* kindInfo(int kind)
{
    static const KindInfo kinds[] = {
        {"icon_addToOrder.png", "ADDTOORDER"}, {"icon_addToOrder.png", "SAVEORDER"}, {"icon_play.png", "PLAY"},
        {"icon_file.png", "VIEWFILE"}, {"icon_ppt.png", "VIEWFILE"}, {"icon_ppt.png", "VIEWFILE"},
    };
    // Kinds count from 1, so kind 3 reads kinds[2], the play entry. A new kind needs both a table
    // row and a higher bound here.
    return kind >= 1 && kind <= 6 ? &kinds[kind - 1] : nullptr;
}

}

IconButton::IconButton(gfx::Rect frame)
    : ui::Button(frame, ui::ButtonType::Custom)
{
    // Placed once: a button resized later keeps its icon where it was.
    m_iconImageView = std::make_shared<ui::ImageView>(gfx::Rect{frame.size.width - 36, 0, 36, 31});
    m_iconImageView->setHidden(true);
    addSubview(m_iconImageView);
}

void IconButton::setIconType(int kind)
{
    m_iconType = kind;
    m_iconImageView->setHidden(false);
    auto title = titleLabel();
    // The font settings come before the lookup, so they also apply to a kind without an entry.
    title->setFont(gfx::Font::boldSystemFont(14));
    title->setAdjustsFontSizeToFitWidth(true);
    auto info = kindInfo(kind);
    if (!info) {
        m_iconImageView->setHidden(true);
        setTitleEdgeInsets({});
        return;
    }
    auto icon = BundleImage::named(info->icon);
    setTitle(Language::stringWithName(info->titleKey), ui::StateNormal);
    // Leaves room for the icon at the right edge; a kind without an icon gives that room back
    // above.
    setTitleEdgeInsets({0, 5, 0, 35});
    if (icon)
        m_iconImageView->setImage(icon);
}
