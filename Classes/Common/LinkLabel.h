#pragma once

#include "Classes/Common/LinkLabelDelegate.h"
#include "Platform/UI/Label.h"

#include <memory>

// A label that looks and acts like a hyperlink: italic, underlined, drawn in blue while touched,
// and reporting every ended touch that began on it to its delegate (held weakly) with its tag.
class LinkLabel : public ui::Label {
public:
    explicit LinkLabel(gfx::Rect frame = {});

    void setText(const std::string& text) override;
    std::weak_ptr<LinkLabelDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<LinkLabelDelegate> delegate) { m_delegate = std::move(delegate); }

    void drawRect(gfx::Context& context, gfx::Rect rect) override;
    void touchesBegan(const ui::TouchList& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchList& touches, const ui::Event& event) override;
    // A cancelled touch clears the highlight and reports nothing.
    void touchesCancelled(const ui::TouchList& touches, const ui::Event& event) override;

    // Where the underline runs, in the label's bounds.
    gfx::Rect underlineRect() const;

private:
    std::weak_ptr<LinkLabelDelegate> m_delegate;
};
