#include "UITestSupport.h"

#include "Platform/UI/Button.h"
#include "Platform/UI/SdlPresenter.h"
#include "Platform/UI/TextField.h"

#include <SDL.h>

#include <string>
#include <vector>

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

namespace {

void push(SDL_Event event)
{
    SDL_PushEvent(&event);
}

void pushWindowEvent(Uint8 kind)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    push(event);
}

}

TEST(SdlPresenter, MinimisingAndRestoringTheWindowLeaveAndReenterTheForeground)
{
    auto window = std::make_shared<Window>();
    window->setRootView(std::make_shared<View>(window->bounds()));
    SdlPresenter presenter(window);
    ASSERT_TRUE(presenter.open());
    std::vector<std::string> calls;
    presenter.onDidEnterBackground = [&] { calls.push_back("background"); };
    presenter.onWillEnterForeground = [&] { calls.push_back("foreground"); };

    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    for (int i = 0; i < 5; ++i)
        presenter.pumpOnce(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"background", "foreground"}));
    presenter.close();
}

TEST(SdlPresenter, MouseActsAsTouchAndTheInputMethodTypes)
{
    auto window = std::make_shared<Window>();
    auto root = std::make_shared<View>(window->bounds());
    window->setRootView(root);
    auto button = std::make_shared<Button>(gfx::Rect{100, 100, 200, 50});
    int presses = 0;
    button->addAction(TouchUpInside, [&](Control&) { ++presses; });
    auto field = std::make_shared<TextField>(gfx::Rect{100, 300, 300, 31});
    root->addSubview(button);
    root->addSubview(field);
    SdlPresenter presenter(window);
    ASSERT_TRUE(presenter.open());
    presenter.pumpOnce(0);

    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 150;
    down.button.y = 120;
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    push(down);
    push(up);
    presenter.pumpOnce(0.1);
    EXPECT_EQ(presses, 1);

    field->becomeFirstResponder();
    SDL_Event editing{};
    editing.type = SDL_TEXTEDITING;
    std::snprintf(editing.edit.text, sizeof(editing.edit.text), "%s", "zhong");
    push(editing);
    presenter.pumpOnce(0.1);
    EXPECT_EQ(field->markedText(), "zhong");
    EXPECT_EQ(window->inputLanguage(), "zh-Hans");
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof(text.text.text), "%s", "中");
    push(text);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_BACKSPACE;
    presenter.pumpOnce(0.1);
    EXPECT_EQ(field->text(), "中");
    EXPECT_TRUE(field->markedText().empty());
    push(key);
    presenter.pumpOnce(0.1);
    EXPECT_EQ(field->text(), "");
    field->resignFirstResponder();
    presenter.close();
}
