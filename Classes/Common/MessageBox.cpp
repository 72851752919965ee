/*
 * Keeps the open boxes in a map by tag and remembers the tag of the current wait box. Opening a
 * box takes a new tag, stores the box and queues its showing on the main loop; closing it, by tag
 * after a delay or through EndBlockWait, takes it out of the map before dismissing it. The
 * recursive mutex guards the map and the tag counter, while the wait tag is atomic so that it can
 * be read without the lock.
 */
#include "Classes/Common/MessageBox.h"

#include "Classes/Common/childMsgBox.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SharedInstance.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Label.h"

#include <cmath>

namespace {
// Leaves room above the spinner and the text.
constexpr const char* kWaitTitle = "         ";
}

namespace {
constinit core::SharedInstance<MessageBox> g_shared;
}

std::shared_ptr<MessageBox> MessageBox::sharedInstance()
{
    // The constructor is private, so std::make_shared could not call it. The instance must be
    // owned by a shared_ptr, because dimissMsgBox relies on weak_from_this.
    return g_shared.get([] { return std::shared_ptr<MessageBox>(new MessageBox()); });
}

void MessageBox::BeginBlockWait(const std::string& text, double timeout)
{
    int tag = showMessageBoxWithTitle(text, {}, {}, {}, kWaitBox);
    m_waitMsgBoxtag.store(tag);
    dimissMsgBox(tag, timeout);
}

int MessageBox::showMessageBoxWithTitle(const std::string& title, const std::string& message,
                                        std::weak_ptr<ui::AlertViewDelegate> delegate,
                                        const std::string& cancelButtonTitle, int msgBoxType)
{
    // The mutex must stay recursive: for a wait box, EndBlockWait locks it again below on the same
    // thread.
    std::lock_guard lock(m_mutex);
    // Incremented before use, so the first tag is 1 and 0 is left to mean "no wait box".
    int tag = ++m_tagCounter;
    std::shared_ptr<childMsgBox> box;
    if (msgBoxType == kWaitBox) {
        EndBlockWait();
        box = std::make_shared<childMsgBox>(kWaitTitle, std::string(), std::weak_ptr<ui::AlertViewDelegate>(),
                                            std::weak_ptr<ui::AlertViewDelegate>(), std::string());
        auto content = box->av();
        auto spinner = std::make_shared<ui::ActivityIndicatorView>(gfx::Rect{132, 33.5, 20, 20},
                                                                   ui::ActivityIndicatorStyle::White);
        spinner->startAnimating();
        content->addSubview(spinner);
        auto label = std::make_shared<ui::Label>(gfx::Rect{0, 56.5, 280, 44});
        label->setFont(gfx::Font::boldSystemFont(14));
        label->setTextAlignment(gfx::TextAlignment::Center);
        label->setNumberOfLines(2);
        // Inset like the alert's own message, so that two long lines keep clear of the border.
        label->setInsets({0, 16, 0, 16});
        label->setBackgroundColor(gfx::Color::clear());
        label->setTextColor(gfx::Color::white());
        label->setTag(kTextTag);
        label->setText(title);
        content->addSubview(label);
    } else {
        box = std::make_shared<childMsgBox>(title, message, std::weak_ptr<ui::AlertViewDelegate>(), delegate,
                                            cancelButtonTitle);
    }
    box->av()->setTag(tag);
    box->setMsgBoxType(msgBoxType);
    m_msgBoxDic[tag] = box;
    // The map owns the box; the queued call must not prolong its life.
    std::weak_ptr<childMsgBox> weakBox = box;
    core::RunLoop::main().post([weakBox] {
        if (auto shown = weakBox.lock())
            shown->show();
    });
    return tag;
}

void MessageBox::ChangeWaitMessage(const std::string& text)
{
    std::lock_guard lock(m_mutex);
    // Without a wait box the tag is 0, which is not in the map, so the new text is dropped.
    auto found = m_msgBoxDic.find(m_waitMsgBoxtag.load());
    if (found == m_msgBoxDic.end() || !found->second->av())
        return;
    if (auto label = std::dynamic_pointer_cast<ui::Label>(found->second->av()->viewWithTag(kTextTag)))
        label->setText(text);
}

void MessageBox::EndBlockWait()
{
    std::lock_guard lock(m_mutex);
    // Reads and clears the tag in one step, so a second call finds 0 and returns at once.
    int tag = m_waitMsgBoxtag.exchange(0);
    if (tag == 0)
        return;
    auto found = m_msgBoxDic.find(tag);
    if (found == m_msgBoxDic.end())
        return;
    // This copy keeps the box alive after the map lets go of it, until dimissAlert has run.
    auto box = found->second;
    m_msgBoxDic.erase(found);
    box->dimissAlert();
}

void MessageBox::dimissMsgBox(int tag, double delay)
{
    // A delay of 2.9 becomes 2, while 0.5 and negative values become 0.
    double seconds = delay > 0 ? std::trunc(delay) : 0;
    std::weak_ptr<MessageBox> weak = weak_from_this();
    core::RunLoop::main().after(seconds, weak, [weak, tag] {
        if (auto box = weak.lock())
            box->dimissMsgBoxWithStrtag(tag);
    });
}

void MessageBox::dimissMsgBoxWithStrtag(int tag)
{
    std::lock_guard lock(m_mutex);
    auto found = m_msgBoxDic.find(tag);
    if (found == m_msgBoxDic.end())
        return;
    auto box = found->second;
    m_msgBoxDic.erase(found);
    // The next login must open a fresh box rather than re-text a closed one.
    int current = tag;
    // Clears the wait tag only if it still names this box: when box 3 closes while box 4 is
    // current, the tag stays 4. The separate variable is needed because a failed exchange writes
    // the value it found into it.
    m_waitMsgBoxtag.compare_exchange_strong(current, 0);
    box->dimissAlert();
}

std::shared_ptr<childMsgBox> MessageBox::boxWithTag(int tag) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_msgBoxDic.find(tag);
    return found == m_msgBoxDic.end() ? nullptr : found->second;
}

size_t MessageBox::openBoxCount() const
{
    std::lock_guard lock(m_mutex);
    return m_msgBoxDic.size();
}
