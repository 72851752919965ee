#include "UITestSupport.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Layer.h"
#include "Platform/UI/Renderer.h"
#include "tests/support/TempFolder.h"

using namespace ui;

namespace {

bool near(gfx::Color a, gfx::Color b, double tolerance = 0.03)
{
    return std::fabs(a.red - b.red) <= tolerance && std::fabs(a.green - b.green) <= tolerance &&
           std::fabs(a.blue - b.blue) <= tolerance && std::fabs(a.alpha - b.alpha) <= tolerance;
}

const gfx::Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1};

// 30 x 30: red 10-point corners, green edges, a blue middle.
std::shared_ptr<gfx::Image> ninePatch()
{
    auto image = gfx::Image::create({30, 30}, 1);
    auto c = image->beginDrawing();
    c->setFillColor(kGreen);
    c->fillRect({0, 0, 30, 30});
    c->setFillColor(kRed);
    for (auto origin : {gfx::Point{0, 0}, gfx::Point{20, 0}, gfx::Point{0, 20}, gfx::Point{20, 20}})
        c->fillRect({origin.x, origin.y, 10, 10});
    c->setFillColor(kBlue);
    c->fillRect({10, 10, 10, 10});
    return image;
}

}

class RenderTest : public UITest {};

TEST_F(RenderTest, BackgroundColoursAndAlpha)
{
    auto red = std::make_shared<View>(gfx::Rect{10, 10, 100, 100});
    red->setBackgroundColor(kRed);
    auto faded = std::make_shared<View>(gfx::Rect{200, 10, 100, 100});
    faded->setBackgroundColor(gfx::Color{0, 0, 0, 1});
    faded->setAlpha(0.5);
    auto hidden = std::make_shared<View>(gfx::Rect{400, 10, 100, 100});
    hidden->setBackgroundColor(kRed);
    hidden->setHidden(true);
    root->addSubview(red);
    root->addSubview(faded);
    root->addSubview(hidden);
    driver->render();
    EXPECT_TRUE(near(driver->pixel({50, 50}), kRed));
    EXPECT_TRUE(near(driver->pixel({250, 50}), gfx::Color(0.5, 0.5, 0.5, 1)));
    EXPECT_TRUE(near(driver->pixel({450, 50}), kWhite));
    EXPECT_TRUE(near(driver->pixel({5, 25}), kWhite));
}

TEST_F(RenderTest, CornerRadiusClipsBackgroundAndSubviews)
{
    auto card = std::make_shared<View>(gfx::Rect{100, 100, 200, 200});
    card->setBackgroundColor(kRed);
    card->layer()->setCornerRadius(30);
    card->setClipsToBounds(true);
    auto fill = std::make_shared<View>(gfx::Rect{0, 0, 200, 200});
    fill->setBackgroundColor(kBlue);
    card->addSubview(fill);
    root->addSubview(card);
    driver->render();
    EXPECT_TRUE(near(driver->pixel({102, 102}), kWhite)) << "outside the rounded corner";
    EXPECT_TRUE(near(driver->pixel({200, 200}), kBlue));
    EXPECT_TRUE(near(driver->pixel({102, 200}), kBlue)) << "the straight edge is not cut";

    card->setClipsToBounds(false);
    driver->render();
    EXPECT_TRUE(near(driver->pixel({102, 102}), kBlue)) << "without clipping the subview shows in the corner";
}

TEST_F(RenderTest, BorderAndShadowDraw)
{
    auto box = std::make_shared<View>(gfx::Rect{100, 100, 100, 100});
    box->setBackgroundColor(kWhite);
    box->layer()->setBorderWidth(4);
    box->layer()->setBorderColor(kRed);
    box->layer()->setShadowColor(gfx::Color{0, 0, 0, 1});
    box->layer()->setShadowOpacity(1);
    box->layer()->setShadowOffset({10, 10});
    box->layer()->setShadowRadius(0);
    root->addSubview(box);
    driver->render();
    EXPECT_TRUE(near(driver->pixel({101, 150}), kRed));
    EXPECT_TRUE(near(driver->pixel({150, 150}), kWhite));
    EXPECT_TRUE(near(driver->pixel({205, 205}), gfx::Color(0, 0, 0, 1))) << "the shadow below and right";
}

TEST_F(RenderTest, CapInsetBackgroundStretchesWithoutDistortingItsCaps)
{
    auto button = std::make_shared<Button>(gfx::Rect{100, 100, 200, 100});
    button->setBackgroundImage(ninePatch(), StateNormal);
    button->setBackgroundCapInsets({10, 10, 10, 10});
    root->addSubview(button);
    driver->render();
    struct Probe {
        gfx::Point p;
        gfx::Color colour;
    };
    for (auto probe : {Probe{{101, 101}, kRed}, Probe{{109, 109}, kRed}, Probe{{291, 191}, kRed}, Probe{{299, 101}, kRed},
                       Probe{{200, 105}, kGreen}, Probe{{105, 150}, kGreen}, Probe{{295, 150}, kGreen},
                       Probe{{125, 125}, kBlue}, Probe{{200, 150}, kBlue}, Probe{{275, 175}, kBlue}}) {
        EXPECT_TRUE(near(driver->pixel(probe.p), probe.colour, 0.1)) << probe.p.x << "," << probe.p.y;
    }
}

TEST_F(RenderTest, LabelTextIsDrawnInsideItsFrame)
{
    auto label = std::make_shared<Label>(gfx::Rect{100, 100, 300, 40});
    label->setText("Quote order 1024");
    label->setFont(gfx::Font::boldSystemFont(24));
    label->setTextColor(gfx::Color{0, 0, 0, 1});
    root->addSubview(label);
    auto image = driver->render();
    int dark = 0, darkOutside = 0;
    for (int y = 80; y < 160; ++y) {
        for (int x = 80; x < 420; ++x) {
            gfx::Color c = image->pixel(x, y);
            bool isDark = c.red < 0.5 && c.green < 0.5 && c.blue < 0.5;
            bool inside = x >= 100 && x < 400 && y >= 100 && y < 140;
            (inside ? dark : darkOutside) += isDark ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 200);
    EXPECT_EQ(darkOutside, 0);
}

TEST_F(RenderTest, ImageViewContentModes)
{
    auto image = gfx::Image::create({100, 50}, 1);
    {
        auto c = image->beginDrawing();
        c->setFillColor(kBlue);
        c->fillRect({0, 0, 100, 50});
    }
    auto fit = std::make_shared<ImageView>(gfx::Rect{0, 0, 200, 200});
    fit->setImage(image);
    fit->setContentMode(ContentMode::ScaleAspectFit);
    root->addSubview(fit);
    EXPECT_EQ(ImageView::placement({100, 50}, {0, 0, 200, 200}, ContentMode::ScaleAspectFit), gfx::Rect(0, 50, 200, 100));
    EXPECT_EQ(ImageView::placement({100, 50}, {0, 0, 200, 200}, ContentMode::ScaleAspectFill), gfx::Rect(-100, 0, 400, 200));
    EXPECT_EQ(ImageView::placement({100, 50}, {0, 0, 200, 200}, ContentMode::Center), gfx::Rect(50, 75, 100, 50));
    driver->render();
    EXPECT_TRUE(near(driver->pixel({100, 25}), kWhite));
    EXPECT_TRUE(near(driver->pixel({100, 100}), kBlue));
}

TEST_F(RenderTest, ScaleTwoDoublesThePixelsAndPngIsWritten)
{
    auto red = std::make_shared<View>(gfx::Rect{10, 10, 100, 100});
    red->setBackgroundColor(kRed);
    root->addSubview(red);
    window->setScale(2);
    auto image = driver->render();
    EXPECT_EQ(image->pixelWidth(), 2048);
    EXPECT_EQ(image->pixelHeight(), 1536);
    EXPECT_TRUE(near(driver->pixel({50, 50}), kRed));
    testing_support::TempFolder folder;
    EXPECT_TRUE(driver->renderPNG(folder.path() / "screen.png"));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "screen.png"));
}

TEST_F(RenderTest, NeedsRenderOnlyAfterAChange)
{
    driver->render();
    EXPECT_FALSE(window->needsRender());
    root->setBackgroundColor(kRed);
    EXPECT_TRUE(window->needsRender());
    driver->render();
    EXPECT_FALSE(window->needsRender());
    Animation::animate(1, [&] { root->setAlpha(0.5); });
    EXPECT_TRUE(window->needsRender()) << "a running animation keeps the window redrawing";
}

TEST_F(RenderTest, FrameIntervalFollowsWhatMoves)
{
    EXPECT_EQ(window->animationFrameInterval(), 0);
    auto box = std::make_shared<Layer>();
    root->layer()->addSublayer(box);
    auto fade = std::make_shared<BasicAnimation>("opacity");
    fade->duration = 0.5;
    box->addAnimation(fade, "fade");
    EXPECT_DOUBLE_EQ(window->animationFrameInterval(), 1.0 / 60) << "a sublayer's animation counts";
    driver->advance(1);
    EXPECT_EQ(window->animationFrameInterval(), 0);
}

TEST_F(RenderTest, PressedButtonDarkensItsBackgroundImageOnly)
{
    auto button = std::make_shared<Button>(gfx::Rect{100, 100, 200, 100});
    button->setBackgroundImage(ninePatch(), StateNormal);
    button->setBackgroundCapInsets({10, 10, 10, 10});
    root->addSubview(button);
    button->setHighlighted(true);
    driver->render();
    gfx::Color middle = driver->pixel({200, 150});
    EXPECT_NEAR(middle.blue, 0.7, 0.05);
    EXPECT_TRUE(near(driver->pixel({95, 95}), kWhite)) << "no shade outside the image";
}

TEST_F(RenderTest, FadeTransitionBlendsTheOldLookIntoTheNew)
{
    auto panel = std::make_shared<View>(gfx::Rect{100, 100, 200, 200});
    panel->setBackgroundColor(kRed);
    root->addSubview(panel);
    auto fade = std::make_shared<Transition>();
    fade->type = TransitionType::Fade;
    fade->duration = 1.0;
    fade->curve = AnimationCurve::Linear;
    panel->layer()->addAnimation(fade, "fade");
    panel->setBackgroundColor(kBlue);
    driver->advance(0.5);
    driver->render();
    gfx::Color mid = driver->pixel({200, 200});
    EXPECT_NEAR(mid.red, 0.5, 0.08);
    EXPECT_NEAR(mid.blue, 0.5, 0.08);
    driver->advance(1);
    driver->render();
    EXPECT_TRUE(near(driver->pixel({200, 200}), kBlue));

    auto push = std::make_shared<Transition>();
    push->type = TransitionType::Push;
    push->subtype = TransitionSubtype::FromRight;
    push->duration = 1.0;
    push->curve = AnimationCurve::Linear;
    panel->layer()->addAnimation(push, "push");
    panel->setBackgroundColor(kGreen);
    driver->advance(0.5);
    driver->render();
    EXPECT_TRUE(near(driver->pixel({150, 200}), kBlue, 0.1)) << "the old look leaves to the left";
    EXPECT_TRUE(near(driver->pixel({250, 200}), kGreen, 0.1)) << "the new one comes in from the right";
    EXPECT_TRUE(near(driver->pixel({310, 200}), kWhite)) << "both stay inside the view";
}

TEST_F(RenderTest, FillsUnderAnOpaqueViewShowWhereItsEdgeCutsAPixel)
{
    // A red view covered by a blue one, whole or in part: pixels that the blue one's edge cuts
    // blend blue over red over white, as if both were filled.
    const gfx::Color kHalf{0.5, 0.25, 0.75, 1}, kHalfOverRed{0.5, 0, 0.5, 1};
    struct Probe {
        double x;
        gfx::Color colour;
    };
    struct Case {
        const char* what;
        gfx::Rect red, blue;
        bool child;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"a child, whole", {10.5, 10, 99, 100}, {0, 0, 99, 100}, true, {{50, kBlue}, {10, kHalf}, {109, kHalf}}},
        {"a later sibling, whole", {10.5, 10, 99, 100}, {10.5, 10, 99, 100}, false, {{50, kBlue}, {10, kHalf}, {109, kHalf}}},
        {"a child, in part", {10, 10, 100, 100}, {0, 0, 50.5, 100}, true, {{30, kBlue}, {60, kHalfOverRed}, {80, kRed}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto& view : std::vector<std::shared_ptr<View>>(root->subviews()))
            view->removeFromSuperview();
        auto red = std::make_shared<View>(c.red);
        red->setBackgroundColor(kRed);
        root->addSubview(red);
        auto blue = std::make_shared<View>(c.blue);
        blue->setBackgroundColor(kBlue);
        (c.child ? red : root)->addSubview(blue);
        driver->render();
        for (const Probe& p : c.probes)
            EXPECT_TRUE(near(driver->pixel({p.x, 50}), p.colour, 0.02)) << "x " << p.x;
    }
}

TEST_F(RenderTest, WindowDrawsOverItsLastFrameOnlyWhenNobodyHoldsIt)
{
    root->setBackgroundColor(kRed);
    auto held = window->render();
    root->setBackgroundColor(kBlue);
    auto next = window->render();
    EXPECT_NE(held, next);
    EXPECT_TRUE(near(held->pixel(5, 25), kRed)) << "a frame that is held keeps its pixels";
    EXPECT_TRUE(near(next->pixel(5, 25), kBlue));

    const gfx::Image* reused = next.get();
    held.reset();
    next.reset();
    root->setBackgroundColor(kGreen);
    auto last = window->render();
    EXPECT_EQ(last.get(), reused);
    EXPECT_TRUE(near(last->pixel(5, 25), kGreen));
}

TEST_F(RenderTest, LabelDrawnAgainAfterAChangeLooksLikeANewLabel)
{
    // A label kept from frame to frame must not draw a layout of what it was before.
    const std::string kLong = "A label whose text is long enough to be cut";
    struct Case {
        const char* what;
        std::string text;
        std::function<void(Label&)> change;
    };
    const Case cases[] = {
        {"text", kLong, [](Label& l) { l.setText("Other words"); }},
        {"font", kLong, [](Label& l) { l.setFont(gfx::Font::boldSystemFont(12)); }},
        {"width", kLong, [](Label& l) { l.setFrame({0, 0, 90, 60}); }},
        {"alignment", "Short", [](Label& l) { l.setTextAlignment(TextAlignment::Right); }},
        {"lines", kLong, [](Label& l) { l.setNumberOfLines(2); }},
        {"line break", kLong, [](Label& l) { l.setLineBreakMode(LineBreakMode::TruncateHead); }},
    };
    auto pixels = [](View& view) {
        auto image = Renderer::snapshot(view, 2);
        std::vector<uint32_t> out;
        for (int y = 0; y < image->pixelHeight(); ++y)
            for (int x = 0; x < image->pixelWidth(); ++x) {
                gfx::Color c = image->pixel(x, y);
                out.push_back(uint32_t(c.red * 255) << 24 | uint32_t(c.green * 255) << 16 | uint32_t(c.blue * 255) << 8 |
                              uint32_t(c.alpha * 255));
            }
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto setUp = [&c](Label& label) {
            label.setFrame({0, 0, 160, 60});
            label.setText(c.text);
            label.setNumberOfLines(1);
        };
        Label kept, fresh;
        setUp(kept);
        auto before = pixels(kept);
        c.change(kept);
        setUp(fresh);
        c.change(fresh);
        auto after = pixels(kept);
        EXPECT_NE(after, before);
        EXPECT_EQ(after, pixels(fresh));
    }
}

TEST_F(RenderTest, ViewsOutsideTheClipAreNotDrawn)
{
    struct CountingView : View {
        using View::View;
        int draws = 0;
        void drawRect(gfx::Context&, gfx::Rect) override { ++draws; }
    };
    auto clip = std::make_shared<View>(gfx::Rect{0, 0, 200, 100});
    clip->setClipsToBounds(true);
    auto half = std::make_shared<CountingView>(gfx::Rect{0, 80, 200, 40});
    auto out = std::make_shared<CountingView>(gfx::Rect{0, 120, 200, 40});
    auto inner = std::make_shared<CountingView>(gfx::Rect{0, 0, 200, 10});
    out->addSubview(inner);
    inner->setFrame({0, -30, 200, 10}); // back inside the clip, though its parent is not
    clip->addSubview(half);
    clip->addSubview(out);
    root->addSubview(clip);
    driver->render();
    EXPECT_EQ(half->draws, 1);
    EXPECT_EQ(out->draws, 0);
    EXPECT_EQ(inner->draws, 1) << "children outside their parent's bounds are still drawn";
}

TEST_F(RenderTest, ShadowWithARadiusFadesOutSoftly)
{
    auto box = std::make_shared<View>(gfx::Rect{100, 100, 100, 100});
    box->setBackgroundColor(kWhite);
    box->layer()->setShadowColor(gfx::Color{0, 0, 0, 1});
    box->layer()->setShadowOpacity(0.8);
    box->layer()->setShadowOffset({0, 6});
    box->layer()->setShadowRadius(10);
    root->addSubview(box);
    driver->render();
    double previous = 0;
    for (double y : {216.0, 212.0, 208.0, 205.0, 202.0}) {
        double dark = 1 - driver->pixel({150, y}).red;
        EXPECT_GT(dark, previous) << "darker towards the box at y " << y << ": " << dark;
        previous = dark;
    }
    EXPECT_LT(previous, 0.8) << "no hard edge";
    EXPECT_TRUE(near(driver->pixel({150, 250}), kWhite));
}

// A translucent view is drawn as one group: everything its tree paints, inside its bounds or
// beyond them (a subview sticking out, a scaled one, a sublayer, a soft shadow), shows at its
// alpha, at either scale.
TEST_F(RenderTest, ATranslucentViewShowsAllItsTreePaintsAtItsAlpha)
{
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        window->setScale(scale);
        auto faded = std::make_shared<View>(gfx::Rect{100, 100, 80, 60});
        faded->setBackgroundColor(kBlue);
        faded->layer()->setShadowColor(gfx::Color{0, 0, 0, 1});
        faded->layer()->setShadowOpacity(1);
        faded->layer()->setShadowOffset({0, 8});
        faded->layer()->setShadowRadius(12);
        auto outside = std::make_shared<View>(gfx::Rect{70, -30, 40, 40});
        outside->setBackgroundColor(kRed);
        auto scaled = std::make_shared<View>(gfx::Rect{-20, 40, 20, 20});
        scaled->setBackgroundColor(kGreen);
        scaled->setTransform(gfx::AffineTransform::makeScale(2.5, 2.5));
        auto sublayer = std::make_shared<Layer>();
        sublayer->setFrame({-30, -25, 20, 20});
        sublayer->setBackgroundColor(gfx::Color{1, 0, 1, 1});
        faded->addSubview(outside);
        faded->addSubview(scaled);
        faded->layer()->addSublayer(sublayer);
        root->addSubview(faded);

        gfx::Rect area{20, 20, 260, 240};
        std::vector<gfx::Color> opaque;
        driver->render();
        for (double y = area.minY(); y < area.maxY(); y += 1 / scale)
            for (double x = area.minX(); x < area.maxX(); x += 1 / scale)
                opaque.push_back(driver->pixel({x, y}));
        faded->setAlpha(0.5);
        driver->render();
        size_t i = 0, wrong = 0;
        for (double y = area.minY(); y < area.maxY(); y += 1 / scale)
            for (double x = area.minX(); x < area.maxX(); x += 1 / scale, ++i) {
                const gfx::Color& full = opaque[i];
                gfx::Color expected{(full.red + 1) / 2, (full.green + 1) / 2, (full.blue + 1) / 2, 1};
                if (!near(driver->pixel({x, y}), expected, 0.02) && wrong++ == 0)
                    ADD_FAILURE() << "first pixel not at half its colour: " << x << ", " << y;
            }
        EXPECT_EQ(wrong, 0u);
        faded->removeFromSuperview();
    }
}
