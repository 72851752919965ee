#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class childMsgBox;
namespace ui {
class AlertViewDelegate;
}

// The blocking wait box: an alert without buttons showing a spinner and a text of up to two lines,
// while the application waits for the server on the user's behalf. One process-wide instance.
//
// Rules:
// - At most one wait box is open: opening one closes the one before.
// - Each box closes itself after its time-out, cut to whole seconds (a time-out below one second
//   closes it at the next pass of the main loop). A time-out names its box by tag, so a late one
//   never closes a newer box; when it closes the current box, waitMsgBoxtag becomes 0.
// - The box is shown by a call queued to the main loop; a box closed before that never shows.
// - Delayed calls hold the instance weakly.
class MessageBox : public std::enable_shared_from_this<MessageBox> {
public:
    static constexpr int kWaitBox = 2;
    static constexpr int kTextTag = 888;

    static std::shared_ptr<MessageBox> sharedInstance();

    void BeginBlockWait(const std::string& text, double timeout);
    void ChangeWaitMessage(const std::string& text);
    void EndBlockWait();
    int waitMsgBoxtag() const { return m_waitMsgBoxtag.load(); }

    void dimissMsgBox(int tag, double delay);
    void dimissMsgBoxWithStrtag(int tag);
    int showMessageBoxWithTitle(const std::string& title, const std::string& message,
                                std::weak_ptr<ui::AlertViewDelegate> delegate, const std::string& cancelButtonTitle,
                                int msgBoxType);

    // The open box of a tag, for inspection.
    std::shared_ptr<childMsgBox> boxWithTag(int tag) const;
    size_t openBoxCount() const;

    MessageBox(const MessageBox&) = delete;
    MessageBox& operator=(const MessageBox&) = delete;

private:
    MessageBox() = default;

    mutable std::recursive_mutex m_mutex;
    std::map<int, std::shared_ptr<childMsgBox>> m_msgBoxDic;
    std::atomic<int> m_waitMsgBoxtag{0};
    int m_tagCounter = 0;
};
