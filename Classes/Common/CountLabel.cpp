/*
 * Fits a count label to its text and trims the title beside it. The constructor records the limits
 * from the first frames, and fit works from those, so the title can widen again when the count
 * gets shorter.
 */
#include "Classes/Common/CountLabel.h"

#include <algorithm>

CountLabel::CountLabel(gfx::Rect frame, std::shared_ptr<ui::Label> title)
    : ui::Label(frame)
    , m_title(title)
    , m_right(frame.maxX())
    , m_minimumWidth(frame.size.width)
    , m_titleRight(title ? title->frame().maxX() : frame.minX())
{
    setTextAlignment(ui::TextAlignment::Right);
}

void CountLabel::setText(const std::string& text)
{
    ui::Label::setText(text);
    fit();
}

void CountLabel::fit()
{
    gfx::Rect f = frame();
    double width = std::max(m_minimumWidth, sizeThatFits(f.size).width);
    double left = m_right - width;
    if (left != f.minX() || width != f.size.width)
        setFrame({left, f.minY(), width, f.size.height});
    auto title = m_title.lock();
    if (!title)
        return;
    gfx::Rect t = title->frame();
    // With a right edge of 200, a count needing 55 starts at 145; a title from 10 to 170 is then
    // cut to a width of 135. The floor of 0 covers a count that reaches past the title's start.
    double titleWidth = std::max(0.0, std::min(m_titleRight, left) - t.minX());
    if (titleWidth != t.size.width)
        title->setFrame({t.minX(), t.minY(), titleWidth, t.size.height});
}
