/*
 * Finds images on disk or in the bundle, makes thumbnails, fits images into views, and dresses
 * buttons, labels and overlays. The button styles all go through styleButton, which fetches a skin
 * image and has resizeImage set its caps. createImgThumbWithImgName turns its names into a folder
 * and leaves the work to createImgThumb, which looks up no folder itself. showDial and hideDial
 * belong in pairs, since the first blocks the view's user interaction and the second allows it
 * again. Both alignBaseline overloads work out a y in the superview and hand it to moveToBaseline.
 */
#include "Classes/Common/PublicFunction.h"

#include "Platform/Foundation/PathComponent.h"

#include "Classes/Common/BundleImage.h"
#include "Classes/Common/SkinManager.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/TextLayout.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Layer.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/LayerAnimation.h"
#include "Platform/UI/View.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace {

// An image scaled to fit a view, kept for the last few images and sizes: a list shows the same
// placeholder in many rows, and scaling it anew for each row took a good part of its first frame.
// Main thread only.
std::shared_ptr<gfx::Image> scaledToFit(const std::shared_ptr<gfx::Image>& image, gfx::Size size)
{
    // One scaled result. The source is held weakly, so the list does not keep full-size images
    // alive, while the scaled copy stays until its entry is dropped.
    struct Kept {
        std::weak_ptr<gfx::Image> source;
        gfx::Size size;
        std::shared_ptr<gfx::Image> scaled;
    };
    constexpr size_t kKept = 4;
    // Never destroyed: views may set images while the process's statics go.
    static auto* const kept = new std::deque<Kept>;
    for (const auto& each : *kept) {
        // A source that has gone locks to null and so cannot match, even if a new image is made at
        // the same address.
        if (each.size == size && each.source.lock() == image)
            return each.scaled;
    }
    auto scaled = image->scaled(size, image->scale());
    kept->push_front({image, size, scaled});
    // New entries go in front and a hit does not move its entry, so the one dropped is the oldest
    // made, not the longest unused.
    if (kept->size() > kKept)
        kept->pop_back();
    return scaled;
}

// The caps are in the order top, left, bottom, right: the margins of the skin image that keep
// their size when the button is wider or higher than the image.
void styleButton(ui::Button& button, const char* imageName, gfx::EdgeInsets caps)
{
    auto title = button.titleLabel();
    title->setFont(gfx::Font::boldSystemFont(15));
    title->setTextAlignment(gfx::TextAlignment::Center);
    button.setTitleColor(gfx::Color::white(), ui::StateNormal);
    button.setBackgroundColor(gfx::Color::clear());
    auto image = SkinManager::skinFromImageName(imageName);
    button.setBackgroundImage(PublicFunction::resizeImage(image, caps), ui::StateNormal);
}

}

std::shared_ptr<gfx::Image> PublicFunction::getLocalImage(std::string_view name, int fileType)
{
    // Only the folder changes for documents. The placeholder below is still chosen by the original
    // type, and it also stands in for a file that exists but does not decode.
    int folderType = fileType >= PdfDocument && fileType <= KeynoteDocument ? LibraryCover : fileType;
    if (auto path = filePathWithName(name, folderType); path && core::FileManager::exists(*path)) {
        if (auto image = gfx::Image::load(*path))
            return image;
    }
    return BundleImage::named(placeholderOfType(fileType));
}

void PublicFunction::createImgThumbWithImgName(std::string_view imageName, std::string_view thumbName, int)
{
    auto thumbPath = filePathWithName(thumbName, ProductImage);
    // The image name is resolved only to check it; the folder comes from the thumbnail's path, as
    // both names are looked up as ProductImage.
    if (!thumbPath || !filePathWithName(imageName, ProductImage))
        return;
    createImgThumb(thumbPath->parent_path(), imageName, thumbName);
}

void PublicFunction::createImgThumb(const std::filesystem::path& folder, std::string_view imageName, std::string_view thumbName)
{
    if (!core::isPlainPathComponent(imageName) || !core::isPlainPathComponent(thumbName))
        return;
    auto thumbPath = folder / std::string(thumbName);
    auto imagePath = folder / std::string(imageName);
    // Existence is not enough: the thumbnail must also decode, so a damaged or half-written one is
    // made again from the image.
    if (core::FileManager::exists(thumbPath) && gfx::Image::load(thumbPath))
        return;
    auto image = core::FileManager::exists(imagePath) ? gfx::Image::load(imagePath) : nullptr;
    if (!image)
        return;
    double w = std::trunc(image->size().width), h = std::trunc(image->size().height);
    if (w <= 0 || h <= 0)
        return;
    auto thumb = image;
    // The smaller ratio keeps both sides within the limits: 800 x 600 gives min(0.183, 0.2), so
    // about 147 x 110. An image that already fits is written at its own size.
    if (h > 110 || w > 160) {
        double scale = std::min(110 / h, 160 / w);
        thumb = image->scaled({w * scale, h * scale}, 1);
    }
    // Without a thumbnail the grid shows the placeholder; the next call tries again.
    if (thumb)
        (void)thumb->writePNG(thumbPath);
}

void PublicFunction::initializeToButtonHeight30(ui::Button& button)
{
    styleButton(button, "Button-default_H30.png", {0, 5, 0, 5});
}

void PublicFunction::initializeToButtonHeight34(ui::Button& button)
{
    styleButton(button, "Button-default_H34.png", {0, 5, 0, 5});
}

void PublicFunction::initializeToBackButtonHeight34(ui::Button& button)
{
    // The wider left cap keeps that end of the image unstretched, and the title is inset on the
    // same side. The forward style mirrors both.
    styleButton(button, "Button-backward_H34.png", {0, 16, 0, 5});
    button.setTitleEdgeInsets({0, 10, 0, 0});
}

void PublicFunction::initializeToForwardButtonHeight34(ui::Button& button)
{
    styleButton(button, "Button-forward_H34.png", {0, 5, 0, 16});
    button.setTitleEdgeInsets({0, 0, 0, 10});
}

// A null image passes through as null, so a missing skin reaches the button as no background
// image.
std::shared_ptr<gfx::Image> PublicFunction::resizeImage(const std::shared_ptr<gfx::Image>& image, gfx::EdgeInsets insets)
{
    if (!image)
        return nullptr;
    if (getDeviceVersion() >= 5.0f)
        return image->withCapInsets(insets);
    // Older systems stretch the one row and column after the caps.
    double left = std::trunc(insets.left), top = std::trunc(insets.top);
    auto size = image->size();
    // The given right and bottom insets are not used here. With a left cap of 16 in an image 40
    // wide, the right cap becomes 40 - 16 - 1 = 23, which leaves one column to stretch. The lower
    // limit of 0 covers images smaller than the caps.
    return image->withCapInsets({top, left, std::max(0.0, size.height - top - 1), std::max(0.0, size.width - left - 1)});
}

void PublicFunction::ImageViewSetImg(const std::shared_ptr<ui::View>& view, const std::shared_ptr<gfx::Image>& image)
{
    if (!view)
        return;
    // Iterates over a copy, because removing a subview changes the view's own list. The old
    // subviews go before the image is checked, so a null image empties the view.
    auto subviews = view->subviews();
    for (const auto& subview : subviews)
        subview->removeFromSuperview();
    if (!image)
        return;
    double w = std::trunc(image->size().width), h = std::trunc(image->size().height);
    auto bounds = view->bounds();
    double W = bounds.size.width, H = bounds.size.height;
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0)
        return;
    auto shown = image;
    gfx::Size size{w, h};
    if (h > H || w > W) {
        double scale = std::min(W / w, H / h);
        // A 400 x 300 image in a 100 x 100 view gets the scale min(0.25, 0.33) and becomes 100 x
        // 75. Rounding up keeps a very thin image at least 1 point thick: 1000 x 2 becomes 100 x
        // 1, not 100 x 0.
        size = {std::ceil(w * scale), std::ceil(h * scale)};
        shown = scaledToFit(image, size);
    }
    auto imageView = std::make_shared<ui::ImageView>(shown);
    imageView->setFrame({0, 0, size.width, size.height});
    imageView->setCenter({std::floor(W / 2), std::floor(H / 2)});
    view->addSubview(imageView);
}

void PublicFunction::addDeletionLineToLabel(ui::Label& label)
{
    gfx::TextLayout layout(label.text(), label.font());
    layout.setMaximumSize({0, 40});
    double width = layout.measure().width;
    auto line = std::make_shared<ui::ImageView>(BundleImage::named("rightline.png"));
    // Sticks out 5 points on both sides of a text that starts at the label's left edge: a text 60
    // wide gets a line from -5 to 65.
    line->setFrame({-5, label.bounds().size.height / 2, width + 10, 2});
    label.addSubview(line);
}

// Takes away every subview, not just the line, so a label that uses the deletion line should hold
// no other subviews.
void PublicFunction::removeDeletionLineFromLabel(ui::Label& label)
{
    auto subviews = label.subviews();
    for (const auto& subview : subviews)
        subview->removeFromSuperview();
}

void PublicFunction::showDial(ui::View& view, const std::shared_ptr<ui::ActivityIndicatorView>& indicator)
{
    if (!indicator)
        return;
    // An indicator already in this view is only brought to the front; its animation is not started
    // again.
    if (indicator->superview().get() != &view) {
        view.addSubview(indicator);
        view.bringSubviewToFront(indicator);
        indicator->startAnimating();
    } else {
        view.bringSubviewToFront(indicator);
    }
    view.setUserInteractionEnabled(false);
}

// Interaction comes back even when the indicator is null or sits in another view. Calls are not
// counted: one hideDial undoes any number of showDial calls.
void PublicFunction::hideDial(ui::View& view, const std::shared_ptr<ui::ActivityIndicatorView>& indicator)
{
    if (indicator && indicator->superview().get() == &view) {
        indicator->removeFromSuperview();
        indicator->stopAnimating();
    }
    view.setUserInteractionEnabled(true);
}

std::shared_ptr<ui::Layer> PublicFunction::flashFrame(ui::View& view, gfx::Rect rect, gfx::Color color)
{
    auto box = std::make_shared<ui::Layer>();
    box->setFrame(rect);
    box->setBackgroundColor(gfx::Color::clear());
    box->setBorderWidth(2);
    box->setBorderColor(color);
    // The resting opacity, which shows whenever no animation runs. The layer stays in the view
    // after the flash, and the caller can remove it through the returned pointer.
    box->setOpacity(0);
    view.layer()->addSublayer(box);
    double now = ui::Layer::currentTime();
    struct Step {
        const char* key;
        double delay;
        double from;
        double to;
        ui::AnimationCurve curve;
    };
    // With 0.5 s each, the steps run from 1.0 to 1.5, 1.5 to 2.0 and 2.0 to 2.5 s. They share one
    // start time, and each begins at the opacity where the last ended, so the frame does not
    // flicker between them.
    for (const auto& step : {Step{"BoxFadeIn", 1.0, 0, 1, ui::AnimationCurve::EaseIn}, Step{"BoxStay", 1.5, 1, 1, ui::AnimationCurve::Linear},
                             Step{"BoxFadeOut", 2.0, 1, 0, ui::AnimationCurve::EaseOut}}) {
        auto fade = std::make_shared<ui::BasicAnimation>("opacity");
        fade->duration = 0.5;
        fade->beginTime = now + step.delay;
        fade->fromValue = step.from;
        fade->toValue = step.to;
        fade->curve = step.curve;
        box->addAnimation(fade, step.key);
    }
    return box;
}

namespace {

// Where, from the top of its own frame, a one-line text of the font stands on its baseline when it
// is centred in a box of that height (as labels and fields centre theirs).
double centredBaseline(const gfx::Font& font, double boxHeight)
{
    // For a line height of 20, an ascender of 15 and a box of 30: (30 - 20) / 2 + 15 = 20.
    return (boxHeight - font.lineHeight()) / 2 + font.ascender();
}

// Moves the label so that its first line stands on the baseline (a y in its superview).
void moveToBaseline(ui::Label& label, double baseline)
{
    gfx::Rect frame = label.frame();
    double firstBaseline = label.textRectForBounds(label.bounds()).y() + label.font().ascender();
    // Rounds to half points, which are whole pixels at a scale of 2: a baseline of 40 less a first
    // baseline of 14.7 gives 25.3, set as 25.5. Only y changes.
    frame.origin.y = std::round((baseline - firstBaseline) * 2) / 2;
    label.setFrame(frame);
}

}

// The label and the field must share a superview, as their frames are compared directly. Set
// fonts, text and sizes first; a later change needs a new call.
void PublicFunction::alignBaseline(ui::Label& label, const ui::TextField& field)
{
    gfx::Rect frame = field.frame();
    // A top-aligned field has its baseline one ascender below its top edge; any other alignment is
    // treated as centred.
    double baseline = field.contentVerticalAlignment() == ui::ContentVerticalAlignment::Top
        ? field.font().ascender()
        : centredBaseline(field.font(), frame.height());
    moveToBaseline(label, frame.y() + baseline);
}

void PublicFunction::alignBaseline(ui::Label& label, const ui::Label& value)
{
    // The value's first line, which may be one of several.
    double top = value.textRectForBounds(value.bounds()).y();
    moveToBaseline(label, value.frame().y() + top + value.font().ascender());
}
