/*
 * Draws the UI toolkit's own widgets with no application screen behind them, so that a change in
 * how they look shows up in isolation. A gallery places the widgets at fixed coordinates on a
 * plain background, and a second scene focuses a text field and types into it through the test
 * driver. Small helpers create the background and the section captions. Unlike scenes that
 * register themselves during static initialisation, these exist only after registerPlatformScenes
 * has been called, and their names carry no language suffix.
 */
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/PageControl.h"
#include "Platform/UI/ProgressView.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/SegmentedControl.h"
#include "Platform/UI/Switch.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/TextView.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "tools/screenshot/Scenes.h"

namespace screenshot {

namespace {

using namespace ui;

// Installs a bare view of the window's size as root, without a view controller. It is already in
// the window when returned, so callers only add subviews to it.
std::shared_ptr<View> plainRoot(Window& window, gfx::Color colour = gfx::Color::rgb255(219, 226, 237))
{
    auto root = std::make_shared<View>(window.bounds());
    root->setBackgroundColor(colour);
    window.setRootView(root);
    return root;
}

std::shared_ptr<Label> caption(const std::string& text, gfx::Rect frame)
{
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    // With no background colour the label lets the root's colour show through instead of painting
    // its own box.
    label->setBackgroundColor(std::nullopt);
    label->setFont(gfx::Font::boldSystemFont(17));
    label->setTextColor(gfx::Color::rgb255(76, 86, 108));
    // A white shadow one point below the dark text gives it an engraved look on the pale
    // background.
    label->setShadowColor(gfx::Color{1, 1, 1, 1});
    label->setShadowOffset({0, 1});
    return label;
}

// The layout is absolute: the rows reach x = 980 and the gradient panel ends at y = 720, so a
// smaller window would cut them off. A new widget needs a free spot, as nothing moves to make
// room.
void controls(Window& window, TestDriver&)
{
    auto root = plainRoot(window);
    auto title = std::make_shared<Label>(gfx::Rect{40, 30, 600, 40});
    title->setText("Controls");
    title->setBackgroundColor(std::nullopt);
    title->setFont(gfx::Font::boldSystemFont(30));
    root->addSubview(title);

    root->addSubview(caption("Buttons", {40, 90, 300, 24}));
    auto rounded = Button::make(ButtonType::RoundedRect, {40, 120, 160, 44});
    rounded->setTitle("Rounded", StateNormal);
    root->addSubview(rounded);
    auto pressed = Button::make(ButtonType::RoundedRect, {220, 120, 160, 44});
    pressed->setTitle("Highlighted", StateNormal);
    // The pressed look is forced by the flag, with no touch involved, so it cannot end before the
    // picture is taken.
    pressed->setHighlighted(true);
    root->addSubview(pressed);
    // Constructed directly rather than through Button::make, so its colour, corners and shadow are
    // all set here through the view and its layer.
    auto custom = std::make_shared<Button>(gfx::Rect{400, 120, 160, 44});
    custom->setTitle("Custom", StateNormal);
    custom->setBackgroundColor(gfx::Color::rgb255(204, 120, 30));
    custom->layer()->setCornerRadius(10);
    custom->layer()->setShadowOpacity(0.4);
    custom->layer()->setShadowOffset({0, 3});
    custom->layer()->setShadowRadius(4);
    root->addSubview(custom);
    // At y = 127 and 31 high, the small button has its middle at 142.5, level with the 44-point
    // buttons beside it, whose middle is at 142.
    auto detail = Button::make(ButtonType::DetailDisclosure, {580, 127, 29, 31});
    root->addSubview(detail);

    root->addSubview(caption("Text fields", {40, 190, 300, 24}));
    auto field = std::make_shared<TextField>(gfx::Rect{40, 220, 300, 31});
    field->setBorderStyle(TextBorderStyle::RoundedRect);
    field->setPlaceholder("Customer name");
    root->addSubview(field);
    auto filled = std::make_shared<TextField>(gfx::Rect{360, 220, 300, 31});
    filled->setBorderStyle(TextBorderStyle::RoundedRect);
    filled->setText("Northwind Traders");
    // Always, so that the clear button shows although the field is not being edited.
    filled->setClearButtonMode(TextFieldViewMode::Always);
    root->addSubview(filled);
    auto secure = std::make_shared<TextField>(gfx::Rect{680, 220, 300, 31});
    secure->setBorderStyle(TextBorderStyle::Bezel);
    secure->setSecureTextEntry(true);
    secure->setText("secret");
    root->addSubview(secure);

    root->addSubview(caption("Switch, segments, progress, spinner, pages", {40, 280, 600, 24}));
    // Only the origin matters in this frame: width and height are zero and the switch's size is
    // left to the control.
    auto toggle = std::make_shared<Switch>(gfx::Rect{40, 315, 0, 0});
    toggle->setOn(true);
    root->addSubview(toggle);
    // Left untouched to show the initial state next to the switch that is on.
    auto off = std::make_shared<Switch>(gfx::Rect{140, 315, 0, 0});
    root->addSubview(off);
    auto segments = std::make_shared<SegmentedControl>(std::vector<std::string>{"All", "Unsubmitted", "Submitted"});
    segments->setFrame({250, 308, 360, 44});
    // Indexes start at zero, so this selects the middle segment, "Unsubmitted".
    segments->setSelectedSegmentIndex(1);
    root->addSubview(segments);
    auto progress = std::make_shared<ProgressView>();
    progress->setFrame({640, 325, 200, 9});
    progress->setProgress(0.6);
    root->addSubview(progress);
    // The white spinner would hardly show on the pale root, so it sits on a dark translucent
    // square. Its centre (35, 35) is in the square's coordinates, the middle of 70 by 70.
    auto spinnerBack = std::make_shared<View>(gfx::Rect{870, 300, 70, 70});
    spinnerBack->setBackgroundColor(gfx::Color{0, 0, 0, 0.6});
    spinnerBack->layer()->setCornerRadius(10);
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::WhiteLarge);
    spinner->setCenter({35, 35});
    spinner->startAnimating();
    spinnerBack->addSubview(spinner);
    root->addSubview(spinnerBack);
    auto pagesBack = std::make_shared<View>(gfx::Rect{40, 380, 200, 36});
    pagesBack->setBackgroundColor(gfx::Color{0, 0, 0, 0.5});
    // Half of the height of 36, which rounds the ends into a pill.
    pagesBack->layer()->setCornerRadius(18);
    auto pages = std::make_shared<PageControl>(gfx::Rect{0, 0, 200, 36});
    pages->setNumberOfPages(6);
    // Counted from zero: the third of the six dots is the current one.
    pages->setCurrentPage(2);
    pagesBack->addSubview(pages);
    root->addSubview(pagesBack);

    root->addSubview(caption("Search bar and text view", {40, 440, 600, 24}));
    auto search = std::make_shared<SearchBar>(gfx::Rect{40, 470, 460, 44});
    search->setPlaceholder("Search products");
    search->setShowsCancelButton(true);
    root->addSubview(search);
    auto text = std::make_shared<TextView>(gfx::Rect{530, 470, 450, 120});
    // Longer than one line of the 450-point view, so that wrapping is visible.
    text->setText("Notes: deliver before Friday. The customer asked for the spring catalogue and two samples of "
                  "the new range; call the buyer on arrival.");
    text->layer()->setBorderWidth(1);
    text->layer()->setBorderColor(gfx::Color::white(0.6));
    text->layer()->setCornerRadius(6);
    root->addSubview(text);

    auto gradient = std::make_shared<View>(gfx::Rect{40, 620, 940, 100});
    gradient->layer()->setGradient({gfx::Color::rgb255(70, 90, 130), gfx::Color::rgb255(20, 30, 50)});
    gradient->layer()->setCornerRadius(12);
    // An inset of 20 on every side of the 940 by 100 panel leaves 900 by 60 for the label.
    auto chinese = std::make_shared<Label>(gfx::Rect{20, 20, 900, 60});
    chinese->setBackgroundColor(std::nullopt);
    // Latin and Chinese in a single label show whether the glyphs of both scripts are found and
    // share a baseline.
    chinese->setText("Gradient layer · 报价单 客户 产品目录");
    chinese->setTextColor(gfx::Color{1, 1, 1, 1});
    chinese->setFont(gfx::Font::boldSystemFont(26));
    chinese->setTextAlignment(TextAlignment::Center);
    gradient->addSubview(chinese);
    root->addSubview(gradient);
}

void keyboard(Window& window, TestDriver& driver)
{
    auto root = plainRoot(window);
    auto field = std::make_shared<TextField>(gfx::Rect{262, 200, 500, 40});
    field->setBorderStyle(TextBorderStyle::RoundedRect);
    field->setFont(gfx::Font::systemFont(20));
    field->setPlaceholder("Password");
    field->setReturnKeyType(ReturnKeyType::Go);
    root->addSubview(field);
    // The tap must come first: it gives the field the focus, and typeText needs a focused field to
    // receive the letters.
    driver.tap(field);
    driver.typeText("sales");
    driver.advance(0.5);
}

}

// Lies outside the unnamed namespace so that other files can call it; until then none of these
// scenes can be found by name.
void registerPlatformScenes()
{
    registerScene("empty", [](Window& window, TestDriver&) {
        // A controller with no content of its own, the baseline for what the window alone draws.
        window.setRootViewController(std::make_shared<ViewController>());
    });
    registerScene("controls", controls);
    registerScene("keyboard", keyboard);
}

}
