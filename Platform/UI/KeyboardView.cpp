/*
 * Builds the on-screen keyboard out of ordinary buttons and turns their taps into text and key
 * events for the key window. The current page, the shift state and the return key type decide a
 * table of rows, from which rebuild() makes the buttons and layoutSubviews() later sizes them.
 * Both walk that table in the same order, because buttons are matched to entries by position
 * alone. A tap runs press(), which types through the window, changes the state and rebuilds, or
 * hides the keyboard.
 */
#include "Platform/UI/KeyboardView.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/Context.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Window.h"

#include <cctype>

namespace ui {

namespace {

constexpr double kGap = 12;
constexpr double kTopPad = 10;

// Cuts by byte, so it suits ASCII only. The euro sign takes several bytes in UTF-8, which is why
// rows() lists such characters as whole strings.
std::vector<std::string> split(const std::string& letters)
{
    std::vector<std::string> out;
    for (char c : letters)
        out.emplace_back(1, c);
    return out;
}

}

// Builds the keys for the member defaults, so a first configure() that asks for letters with a
// default return key finds nothing to change.
KeyboardView::KeyboardView(gfx::Rect frame) : View(frame)
{
    setBackgroundColor(gfx::Color::rgb255(174, 179, 190));
    layer()->setGradient({gfx::Color::rgb255(190, 194, 204), gfx::Color::rgb255(150, 156, 170)});
    rebuild();
}

void KeyboardView::post(const char* name, const KeyboardInfo& info)
{
    core::NotificationCenter::defaultCenter().post(name, info);
}

std::string KeyboardView::returnKeyTitle(ReturnKeyType type)
{
    switch (type) {
    case ReturnKeyType::Default:
        return "return";
    case ReturnKeyType::Go:
        return "Go";
    case ReturnKeyType::Google:
    case ReturnKeyType::Yahoo:
    case ReturnKeyType::Search:
        return "Search";
    case ReturnKeyType::Join:
        return "Join";
    case ReturnKeyType::Next:
        return "Next";
    case ReturnKeyType::Route:
        return "Route";
    case ReturnKeyType::Send:
        return "Send";
    case ReturnKeyType::Done:
        return "Done";
    case ReturnKeyType::EmergencyCall:
        return "Emergency Call";
    }
    return "return";
}

// Compares with the page now shown, not the one last configured: if the user has gone to the
// symbols, configuring for letters again brings the letters back and drops shift. When page and
// return key both match, the buttons and the shift state stay as they are.
void KeyboardView::configure(KeyboardType type, ReturnKeyType returnKey)
{
    bool numberPad = type == KeyboardType::NumberPad || type == KeyboardType::PhonePad || type == KeyboardType::DecimalPad;
    Page page = numberPad ? Page::NumberPad
                          : (type == KeyboardType::NumbersAndPunctuation ? Page::Digits : Page::Letters);
    if (page == m_page && returnKey == m_returnKey)
        return;
    m_page = page;
    m_returnKey = returnKey;
    m_shift = false;
    rebuild();
}

// Shift is left alone, so it is still on after a visit to the digits unless a character was typed
// there.
void KeyboardView::setPage(Page page)
{
    m_page = page;
    rebuild();
}

// Key widths are relative units, which layoutSubviews() turns into points. An entry with an empty
// title and no special role is a spacer: it takes up width but gets no button.
std::vector<std::vector<KeyboardView::Key>> KeyboardView::rows() const
{
    std::vector<std::vector<Key>> result;
    // Shift changes the title itself, so the same string is shown and typed: "q" becomes "Q",
    // while the comma and full stop stay as they are.
    auto letters = [&](const std::string& chars) {
        std::vector<Key> row;
        for (auto& s : split(chars))
            row.push_back({m_shift ? std::string(1, char(std::toupper(s[0]))) : s});
        return row;
    };
    std::string returnTitle = returnKeyTitle(m_returnKey);
    switch (m_page) {
    case Page::Letters: {
        // The first three rows have 11 entries each, adding up to 11.3 units (10 + 1.3, 0.4 + 9 +
        // 1.9, 1 + 9 + 1.3), so a letter is equally wide in them and the 0.4 spacer indents the
        // second row.
        auto r1 = letters("qwertyuiop");
        r1.push_back({"\u232B", Special::Backspace, 1.3});
        auto r2 = letters("asdfghjkl");
        r2.insert(r2.begin(), Key{"", Special::None, 0.4});
        r2.push_back({returnTitle, Special::Return, 1.9});
        auto r3 = letters("zxcvbnm,.");
        r3.insert(r3.begin(), Key{"shift", Special::Shift, 1});
        r3.push_back({"shift", Special::Shift, 1.3});
        std::vector<Key> r4{{".?123", Special::ToDigits, 1.6}, {" ", Special::Space, 7.4}, {".?123", Special::ToDigits, 1.6},
                            {"hide", Special::Hide, 1.4}};
        result = {r1, r2, r3, r4};
        break;
    }
    case Page::Digits:
    case Page::Symbols: {
        bool digits = m_page == Page::Digits;
        std::vector<Key> r1;
        for (auto& s : split(digits ? "1234567890" : "[]{}#%^*+="))
            r1.push_back({s});
        r1.push_back({"\u232B", Special::Backspace, 1.3});
        std::vector<Key> r2{{"", Special::None, 0.4}};
        for (auto& s : digits ? std::vector<std::string>{"-", "/", ":", ";", "(", ")", "$", "&", "@"}
                              : std::vector<std::string>{"_", "\\", "|", "~", "<", ">", "\u20AC", "\u00A3", "\u00A5"})
            r2.push_back({s});
        r2.push_back({returnTitle, Special::Return, 1.9});
        std::vector<Key> r3{{digits ? "#+=" : "123", digits ? Special::ToSymbols : Special::ToDigits, 1}};
        for (auto& s : std::vector<std::string>{".", ",", "?", "!", "'", "\""})
            r3.push_back({s, Special::None, 1.3});
        r3.push_back({digits ? "#+=" : "123", digits ? Special::ToSymbols : Special::ToDigits, 1.5});
        std::vector<Key> r4{{"ABC", Special::ToLetters, 1.6}, {" ", Special::Space, 7.4}, {"ABC", Special::ToLetters, 1.6},
                            {"hide", Special::Hide, 1.4}};
        result = {r1, r2, r3, r4};
        break;
    }
    case Page::NumberPad:
        result = {{{"1"}, {"2"}, {"3"}, {"\u232B", Special::Backspace}},
                  {{"4"}, {"5"}, {"6"}, {returnTitle, Special::Return}},
                  {{"7"}, {"8"}, {"9"}, {"-"}},
                  {{"."}, {"0"}, {","}, {"hide", Special::Hide}}};
        break;
    }
    return result;
}

void KeyboardView::rebuild()
{
    // Clearing m_keys alone would leave the old buttons behind as subviews.
    for (auto& key : m_keys)
        key->removeFromSuperview();
    m_keys.clear();
    m_layout = rows();
    for (auto& row : m_layout) {
        for (auto& key : row) {
            // layoutSubviews() must skip spacers by this same test; otherwise the buttons after
            // one would get their neighbours' frames.
            if (key.title.empty() && key.special == Special::None)
                continue;
            auto button = std::make_shared<Button>();
            // The space key is labelled with a word but types a blank, so keyWithTitle() finds it
            // under "space".
            std::string title = key.special == Special::Space ? "space" : key.title;
            button->setTitle(title, StateNormal);
            bool special = key.special != Special::None && key.special != Special::Space;
            button->setBackgroundColor(special ? gfx::Color::rgb255(136, 141, 154) : gfx::Color::rgb255(252, 252, 252));
            button->setTitleColor(special ? gfx::Color{1, 1, 1, 1} : gfx::Color{0, 0, 0, 1}, StateNormal);
            button->titleLabel()->setFont(special ? gfx::Font::systemFont(18) : gfx::Font::systemFont(26));
            button->layer()->setCornerRadius(6);
            button->layer()->setShadowColor(gfx::Color{0, 0, 0, 1});
            button->layer()->setShadowOpacity(0.65);
            button->layer()->setShadowOffset({0, 1});
            button->layer()->setShadowRadius(0);
            // The action needs its own copy, because the next rebuild() replaces m_layout, which
            // key refers into.
            Key copy = key;
            button->addAction(TouchUpInside, [this, copy](Control&) { press(copy); });
            addSubview(button);
            m_keys.push_back(button);
        }
    }
    setNeedsLayout();
}

// For a 1024 by 352 frame, a row is (352 - 10 - 4 * 12) / 4 = 73.5 high and the last one ends 12
// above the bottom edge. The division relies on rows() giving four rows for each page.
void KeyboardView::layoutSubviews()
{
    gfx::Rect b = bounds();
    double rowHeight = (b.size.height - kTopPad - kGap * double(m_layout.size())) / double(m_layout.size());
    size_t index = 0;
    double y = kTopPad;
    bool pad = m_page == Page::NumberPad;
    for (auto& row : m_layout) {
        double units = 0;
        for (auto& key : row)
            units += key.width;
        double usable = pad ? b.size.width * 0.5 : b.size.width - kGap;
        // One gap is taken off per entry, spacers included. The top letter row gets (1012 - 11 *
        // 12) / 11.3, about 77.9 a unit, and ends 12 short of the right edge. The number pad uses
        // half the width: 512 from x = 256, with keys (512 - 48) / 4 = 116 wide.
        double unit = (usable - kGap * double(row.size())) / units;
        double x = pad ? (b.size.width - usable) / 2 : kGap;
        for (auto& key : row) {
            double w = unit * key.width;
            if (!(key.title.empty() && key.special == Special::None)) {
                if (index < m_keys.size())
                    m_keys[index++]->setFrame({x, y, w, rowHeight});
            }
            x += w + kGap;
        }
        y += rowHeight + kGap;
    }
}

// Nothing to paint: the constructor sets the background and gradient, and the keys are subviews.
void KeyboardView::drawRect(gfx::Context&, gfx::Rect) {}

// Gives the first match in row order, so for a title used twice, such as "shift", it is the left
// key. The result is null if the current page has no such title.
std::shared_ptr<Button> KeyboardView::keyWithTitle(const std::string& title) const
{
    for (auto& key : m_keys) {
        if (key->titleForState(StateNormal) == title)
            return key;
    }
    return nullptr;
}

// key belongs to the tapped button's action, and rebuild() lets go of that button, so key must not
// be read after a rebuild. Without a key window even shift and page changes are ignored.
void KeyboardView::press(const Key& key)
{
    Window* window = Window::keyWindow();
    if (!window)
        return;
    switch (key.special) {
    case Special::None:
        window->sendText(key.title);
        // Shift lasts for one character; space, backspace and return leave it on.
        if (m_shift) {
            m_shift = false;
            rebuild();
        }
        break;
    case Special::Space:
        window->sendText(" ");
        break;
    case Special::Backspace:
        window->sendKey(ui::Key::Backspace);
        break;
    case Special::Return:
        window->sendKey(ui::Key::Return);
        break;
    case Special::Shift:
        m_shift = !m_shift;
        rebuild();
        break;
    case Special::Hide:
        // The keyboard does not remove itself; it only makes the input give up first responder
        // status.
        if (auto responder = Responder::currentFirstResponder())
            responder->resignFirstResponder();
        break;
    case Special::ToDigits:
        setPage(Page::Digits);
        break;
    case Special::ToLetters:
        setPage(Page::Letters);
        break;
    case Special::ToSymbols:
        setPage(Page::Symbols);
        break;
    }
}

}
