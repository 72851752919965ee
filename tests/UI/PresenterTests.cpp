#include "UITestSupport.h"

#include "Platform/UI/Button.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/SdlPresenter.h"
#include "Platform/UI/TextField.h"

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

using namespace ui;

TEST(SdlPresenter, TheStartSizeFitsTheRoomKeepingTheAspectOrTheRememberedSize)
{
    using Size = SdlPresenter::WindowSize;
    struct Case {
        Size room;
        std::optional<Size> remembered;
        Size expected;
    };
    const Size content{1024, 768};
    for (const Case& c : std::initializer_list<Case>{
             {{1920, 1080}, std::nullopt, {1024, 768}}, // never larger than the content needs
             {{1014, 715}, std::nullopt, {953, 715}},   // a title bar and a panel: the height decides
             {{800, 1000}, std::nullopt, {800, 600}},   // a narrow room: the width decides
             {{1920, 1080}, Size{1500, 900}, {1500, 900}},
             {{1014, 715}, Size{2000, 1500}, {1014, 715}},
             {{1014, 715}, Size{600, 1000}, {600, 715}},
         }) {
        Size got = SdlPresenter::startSize(content, c.room, c.remembered);
        EXPECT_EQ(got, c.expected) << c.room.width << " x " << c.room.height << " gave " << got.width << " x " << got.height;
    }
}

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

void pushClick(int x, int y)
{
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = x;
    down.button.y = y;
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    push(down);
    push(up);
}

void pushKey(SDL_Keycode key, Uint16 modifiers = 0)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    push(event);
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

TEST(SdlPresenter, DesktopKeysWheelClipboardAndTheInputMethodRectangle)
{
    auto window = std::make_shared<Window>();
    auto root = std::make_shared<View>(window->bounds());
    window->setRootView(root);
    auto scroll = std::make_shared<ScrollView>(gfx::Rect{0, 400, 1024, 300});
    scroll->setContentSize({1024, 3000});
    root->addSubview(scroll);
    auto user = std::make_shared<TextField>(gfx::Rect{100, 100, 300, 31});
    auto client = std::make_shared<TextField>(gfx::Rect{100, 200, 300, 31});
    root->addSubview(user);
    root->addSubview(client);
    SdlPresenter presenter(window);
    ASSERT_TRUE(presenter.open());
    presenter.pumpOnce(0);
    EXPECT_FALSE(presenter.textInputRect()) << "no field is focused";

    // A click on a field shows the on-screen keyboard until a key is pressed.
    pushClick(150, 115);
    presenter.pumpOnce(0.1);
    ASSERT_TRUE(user->isFirstResponder());
    EXPECT_TRUE(window->isKeyboardVisible());
    ASSERT_TRUE(presenter.textInputRect());
    EXPECT_NEAR(presenter.textInputRect()->y, 100, 10) << "the candidates open at the field";

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof(text.text.text), "%s", "rep1");
    push(text);
    pushKey(SDLK_TAB);
    presenter.pumpOnce(0.1);
    EXPECT_EQ(user->text(), "rep1");
    EXPECT_FALSE(window->isKeyboardVisible());
    ASSERT_TRUE(client->isFirstResponder());
    presenter.pumpOnce(0);
    EXPECT_NEAR(presenter.textInputRect()->y, 200, 10) << "the rectangle follows the focus";

    // Ctrl+V pastes what the desktop's clipboard holds; Ctrl+A, Ctrl+C copies back out.
    SDL_SetClipboardText("Demo");
    pushKey(SDLK_v, KMOD_LCTRL);
    presenter.pumpOnce(0.1);
    EXPECT_EQ(client->text(), "Demo");
    SDL_SetClipboardText("");
    pushKey(SDLK_a, KMOD_LCTRL);
    pushKey(SDLK_c, KMOD_LCTRL);
    presenter.pumpOnce(0.1);
    char* copied = SDL_GetClipboardText();
    EXPECT_STREQ(copied, "Demo");
    SDL_free(copied);

    // The wheel, with a touchpad's fraction of a notch, scrolls the view under the pointer.
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -1;
    wheel.wheel.preciseY = -1.5f;
    wheel.wheel.mouseX = 500;
    wheel.wheel.mouseY = 500;
    push(wheel);
    presenter.pumpOnce(0.1);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 60);
    wheel.wheel.preciseY = 1000;
    push(wheel);
    presenter.pumpOnce(0.1);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0) << "clamped at the top";

    // A finger on a field brings the on-screen keyboard back.
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 3;
    finger.tfinger.x = float(150.0 / 1024);
    finger.tfinger.y = float(115.0 / 768);
    SDL_Event lift = finger;
    lift.type = SDL_FINGERUP;
    push(finger);
    push(lift);
    presenter.pumpOnce(0.1);
    EXPECT_TRUE(user->isFirstResponder());
    EXPECT_TRUE(window->isKeyboardVisible());

    user->resignFirstResponder();
    presenter.pumpOnce(0);
    EXPECT_FALSE(presenter.textInputRect());
    presenter.close();
}
