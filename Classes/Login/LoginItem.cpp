/*
 * Gives the button a normal and a selected background, so that changing its selected state is
 * enough to swap them.
 */
#include "Classes/Login/LoginItem.h"

#include "Classes/Common/BundleImage.h"

LoginItem::LoginItem(gfx::Rect frame)
    : ui::Button(frame, ui::ButtonType::Custom)
{
    setBackgroundColor(gfx::Color::clear());
    setBackgroundImage(BundleImage::named("logobtn.png"), ui::StateNormal);
    setBackgroundImage(BundleImage::named("logobtn-on.png"), ui::StateSelected);
}
