#include "UITestSupport.h"

#include "Platform/UI/SdlPresenter.h"

#include <SDL.h>

using namespace ui;

// SDL's offscreen video driver (set for every test process) stands in for a display.
TEST(SdlPresenter, OpensRendersAndClosesCleanly)
{
    auto window = std::make_shared<Window>();
    auto root = std::make_shared<View>(window->bounds());
    root->setBackgroundColor(gfx::Color{1, 1, 1, 1});
    window->setRootView(root);
    SdlPresenter presenter(window);
    std::string error;
    ASSERT_TRUE(presenter.open(&error)) << error;
    EXPECT_TRUE(presenter.isOpen());
    presenter.pumpOnce(0);
    EXPECT_EQ(presenter.framesPresented(), 1u);
    presenter.pumpOnce(0);
    EXPECT_EQ(presenter.framesPresented(), 1u) << "nothing changed, nothing redrawn";

    bool ran = false;
    core::RunLoop::main().post([&] { ran = true; });
    presenter.pumpOnce(0.5);
    EXPECT_TRUE(ran);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(presenter.run(), 0);
    EXPECT_FALSE(presenter.isOpen());
}
