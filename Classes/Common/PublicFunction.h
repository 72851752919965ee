#pragma once

#include "Core/ClientFiles.h"
#include "Core/Formatting.h"
#include "Core/ServerSettings.h"

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/EdgeInsets.h"
#include "Platform/Graphics/Rect.h"

#include <memory>
#include <string_view>

namespace gfx {
class Image;
}
namespace ui {
class ActivityIndicatorView;
class Button;
class Label;
class Layer;
class TextField;
class View;
}

// Class-level helpers that every screen uses (never instantiated): the client's files, the server
// settings and addresses and the formatting of the services below, and the images and skinned
// styles that only screens need.
//
// Rules:
// - The image helpers run on the main thread, except createImgThumbWithImgName, which the
//   thumbnail workers call.
class PublicFunction : public ClientFiles, public ServerSettings, public Formatting {
public:
    // The image of that name in the folder of the type (types 5-7 look for the document's cover in
    // the covers folder), else the bundle placeholder of the type.
    static std::shared_ptr<gfx::Image> getLocalImage(std::string_view name, int fileType);
    // Makes a thumbnail of at most 160 x 110 beside a product image, once per thumbnail name.
    static void createImgThumbWithImgName(std::string_view imageName, std::string_view thumbName, int fileType);
    // The same in a given product-image folder, for workers that must not read the session;
    // names that are not one plain path component are skipped.
    static void createImgThumb(const std::filesystem::path& folder, std::string_view imageName, std::string_view thumbName);

    // Skinned button styles: white bold 15-point centred title over a stretchable skin image.
    static void initializeToButtonHeight30(ui::Button& button);
    static void initializeToButtonHeight34(ui::Button& button);
    static void initializeToBackButtonHeight34(ui::Button& button);
    static void initializeToForwardButtonHeight34(ui::Button& button);
    static std::shared_ptr<gfx::Image> resizeImage(const std::shared_ptr<gfx::Image>& image, gfx::EdgeInsets insets);
    // Replaces the view's subviews by the image, shrunk to fit the view and centred; never enlarged.
    static void ImageViewSetImg(const std::shared_ptr<ui::View>& view, const std::shared_ptr<gfx::Image>& image);
    static void addDeletionLineToLabel(ui::Label& label);
    static void removeDeletionLineFromLabel(ui::Label& label);
    static void showDial(ui::View& view, const std::shared_ptr<ui::ActivityIndicatorView>& indicator);
    // A frame of 2 points in the colour, clear inside, laid over the view at the rect: invisible at
    // rest, it fades in 1 s after now (0.5 s, "BoxFadeIn"), stays ("BoxStay") and fades out from
    // 2 s ("BoxFadeOut"), each animation removed when it ends. Points the user at a missing choice.
    static std::shared_ptr<ui::Layer> flashFrame(ui::View& view, gfx::Rect rect, gfx::Color color);
    static void hideDial(ui::View& view, const std::shared_ptr<ui::ActivityIndicatorView>& indicator);
    // Moves a one-line label (a currency sign, a "%", a caption) up or down so that its text
    // stands on the same baseline as the text of the field beside it, whatever the two fonts.
    static void alignBaseline(ui::Label& label, const ui::TextField& field);
    static void alignBaseline(ui::Label& label, const ui::Label& value);
};
