#pragma once

#include "Platform/UI/Label.h"

#include <memory>
#include <string>

// The "(count)" label of a list row. It keeps its right edge and grows leftwards to show its whole
// text, never narrower than it was made; the row's title ends where the count begins, so the
// title is cut short only where the two would meet.
class CountLabel : public ui::Label {
public:
    CountLabel(gfx::Rect frame, std::shared_ptr<ui::Label> title);

    void setText(const std::string& text) override;
    // Sizes both labels again; a new font asks for it.
    void fit();

private:
    std::weak_ptr<ui::Label> m_title;
    double m_right;
    double m_minimumWidth;
    double m_titleRight;
};
