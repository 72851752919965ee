/*
 * Keeps a list of segments with one selected index, lays them out side by side, and draws and
 * tracks them. Layout is computed afresh by segmentRect, which both drawing and hit testing use,
 * so nothing has to be kept in step when widths or segments change. A touch selects on the way
 * down and then sends ValueChanged; lifting or cancelling only clears a momentary selection. Edits
 * to the list shift the selected index so that it stays on the same segment.
 */
#include "Platform/UI/SegmentedControl.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/TextDrawing.h"

#include <algorithm>

namespace ui {

// Allows 80 points for each item, so three items give 240 by 44. An empty list still gets the
// width of one. Later inserts and removals leave the frame alone and share out the same width
// anew.
SegmentedControl::SegmentedControl(const std::vector<std::string>& items)
    : Control(gfx::Rect{0, 0, std::max(1.0, double(items.size())) * 80, 44})
{
    for (auto& item : items) {
        Segment segment;
        segment.title = item;
        m_segments.push_back(segment);
    }
}

void SegmentedControl::setSelectedSegmentIndex(int index)
{
    // An index out of range, kNoSegment included, clears the selection.
    m_selected = index >= 0 && index < numberOfSegments() ? index : kNoSegment;
    setNeedsDisplay();
}

void SegmentedControl::setSegmentedControlStyle(SegmentedControlStyle style)
{
    m_style = style;
    gfx::Rect f = frame();
    // The bar style forces the height to 30; the other styles leave the frame as it is.
    if (style == SegmentedControlStyle::Bar)
        setFrame({f.origin.x, f.origin.y, f.size.width, 30});
    setNeedsDisplay();
}

void SegmentedControl::setTintColor(std::optional<gfx::Color> color)
{
    m_tint = color;
    setNeedsDisplay();
}

void SegmentedControl::insertSegmentWithTitle(const std::string& title, int index, bool)
{
    // An index past the end appends and a negative one goes to the front, so the insert position
    // is always valid.
    index = std::clamp(index, 0, numberOfSegments());
    Segment segment;
    segment.title = title;
    m_segments.insert(m_segments.begin() + index, segment);
    // Follows the selected segment as it moves right: with 1 selected, an insert at 0 or 1 makes
    // it 2, and one at 2 leaves it. No selection is -1 and so never matches.
    if (m_selected >= index)
        ++m_selected;
    setNeedsDisplay();
}

void SegmentedControl::insertSegmentWithImage(std::shared_ptr<gfx::Image> image, int index, bool)
{
    index = std::clamp(index, 0, numberOfSegments());
    Segment segment;
    segment.image = std::move(image);
    m_segments.insert(m_segments.begin() + index, segment);
    if (m_selected >= index)
        ++m_selected;
    setNeedsDisplay();
}

void SegmentedControl::removeSegmentAtIndex(int index, bool)
{
    if (index < 0 || index >= numberOfSegments())
        return;
    m_segments.erase(m_segments.begin() + index);
    // Removing the selected segment leaves none selected, while removing one before it moves the
    // index down: with 3 selected, removing 1 makes it 2. No event is sent.
    if (m_selected == index)
        m_selected = kNoSegment;
    else if (m_selected > index)
        --m_selected;
    setNeedsDisplay();
}

void SegmentedControl::removeAllSegments()
{
    m_segments.clear();
    m_selected = kNoSegment;
    setNeedsDisplay();
}

// A segment that has an image goes on showing the image; the title is kept and appears once the
// image is set to null.
void SegmentedControl::setTitle(const std::string& title, int index)
{
    if (index >= 0 && index < numberOfSegments()) {
        m_segments[size_t(index)].title = title;
        setNeedsDisplay();
    }
}

std::string SegmentedControl::titleForSegmentAtIndex(int index) const
{
    return index >= 0 && index < numberOfSegments() ? m_segments[size_t(index)].title : std::string();
}

void SegmentedControl::setImage(std::shared_ptr<gfx::Image> image, int index)
{
    if (index >= 0 && index < numberOfSegments()) {
        m_segments[size_t(index)].image = std::move(image);
        setNeedsDisplay();
    }
}

// Zero or less returns the segment to sharing the space left over by the fixed widths.
void SegmentedControl::setWidth(double width, int index)
{
    if (index >= 0 && index < numberOfSegments()) {
        m_segments[size_t(index)].width = width;
        setNeedsDisplay();
    }
}

void SegmentedControl::setEnabled(bool enabled, int index)
{
    if (index >= 0 && index < numberOfSegments()) {
        m_segments[size_t(index)].enabled = enabled;
        setNeedsDisplay();
    }
}

bool SegmentedControl::isEnabledForSegmentAtIndex(int index) const
{
    return index >= 0 && index < numberOfSegments() && m_segments[size_t(index)].enabled;
}

// Fixed widths are taken first and the rest is split evenly. With 320 points and widths 100, 0, 0,
// the flexible ones get 110 each, and index 2 starts at x 210. If the fixed widths use up the
// bounds, flexible segments get width 0. An unknown index gives an empty rectangle.
gfx::Rect SegmentedControl::segmentRect(int index) const
{
    gfx::Rect b = bounds();
    double fixed = 0;
    int flexible = 0;
    for (auto& s : m_segments) {
        if (s.width > 0)
            fixed += s.width;
        else
            ++flexible;
    }
    double each = flexible > 0 ? std::max(0.0, b.size.width - fixed) / flexible : 0;
    double x = b.origin.x;
    for (int i = 0; i < numberOfSegments(); ++i) {
        double w = m_segments[size_t(i)].width > 0 ? m_segments[size_t(i)].width : each;
        if (i == index)
            return {x, b.origin.y, w, b.size.height};
        x += w;
    }
    return {};
}

int SegmentedControl::segmentAt(gfx::Point point) const
{
    for (int i = 0; i < numberOfSegments(); ++i) {
        if (segmentRect(i).contains(point))
            return i;
    }
    // Reached when the point is outside the segments, also in the space left at the right when
    // fixed widths do not fill the control.
    return kNoSegment;
}

bool SegmentedControl::beginTracking(Touch& touch)
{
    int index = segmentAt(convertPointFrom(touch.locationInWindow(), nullptr));
    // A touch on no segment or on a disabled one is refused, with no selection change and no
    // event.
    if (index == kNoSegment || !m_segments[size_t(index)].enabled)
        return false;
    if (m_momentary) {
        m_flashing = index;
        // Selected before the action is sent, so a handler can read selectedSegmentIndex. Even the
        // same segment pressed twice sends an event each time, since the selection is cleared in
        // between.
        m_selected = index;
        setNeedsDisplay();
        sendActionsForControlEvents(ValueChanged);
        return true;
    }
    // Touching the segment that is already selected is tracked but sends nothing.
    if (index != m_selected) {
        m_selected = index;
        setNeedsDisplay();
        sendActionsForControlEvents(ValueChanged);
    }
    return true;
}

void SegmentedControl::endTracking(Touch&, bool)
{
    // Lifting the finger inside or outside makes no difference, as the action went out on touch
    // down.
    cancelTracking();
}

void SegmentedControl::cancelTracking()
{
    // Only a momentary press sets m_flashing, so an ordinary selection survives the end of the
    // touch.
    if (m_flashing != kNoSegment) {
        m_flashing = kNoSegment;
        m_selected = kNoSegment;
        setNeedsDisplay();
    }
}

void SegmentedControl::drawRect(gfx::Context& context, gfx::Rect)
{
    gfx::Rect b = bounds().insetBy(0.5, 0.5);
    bool bar = m_style == SegmentedControlStyle::Bar;
    gfx::Color tint = m_tint.value_or(bar ? gfx::Color::rgb255(109, 132, 162) : gfx::Color::rgb255(44, 102, 214));
    double radius = bar ? 5 : 8;
    context.save();
    // Segments are filled as plain rectangles over the full bounds; the clip gives the outer ones
    // their round corners.
    context.clipRoundedRect(b, radius);
    for (int i = 0; i < numberOfSegments(); ++i) {
        gfx::Rect r = segmentRect(i);
        bool selected = i == m_selected;
        if (selected)
            context.fillRectWithLinearGradient(r, {{0, tint.withAlpha(0.75)}, {1, tint}}, {0, r.minY()}, {0, r.maxY()});
        else if (bar)
            context.fillRectWithLinearGradient(r, {{0, gfx::Color::rgb255(176, 188, 205)}, {1, gfx::Color::rgb255(130, 150, 176)}},
                                               {0, r.minY()}, {0, r.maxY()});
        else
            context.fillRectWithLinearGradient(r, {{0, gfx::Color{1, 1, 1, 1}}, {1, gfx::Color::white(0.88)}}, {0, r.minY()},
                                               {0, r.maxY()});
        // Drawn at the segment's left edge after its own fill and its left neighbour's, so neither
        // covers the line.
        if (i > 0) {
            context.setStrokeColor(gfx::Color::white(0.55));
            context.setLineWidth(1);
            context.strokeLine({r.minX(), r.minY()}, {r.minX(), r.maxY()});
        }
        const auto& segment = m_segments[size_t(i)];
        // An image takes the place of the title and is centred at its own size, without scaling.
        if (segment.image) {
            gfx::Size s = segment.image->size();
            context.drawImage(*segment.image, {r.midX() - s.width / 2, r.midY() - s.height / 2, s.width, s.height});
        } else {
            TextStyle style{gfx::Font::boldSystemFont(bar ? 13 : 16), gfx::TextAlignment::Center, 1,
                            gfx::LineBreakMode::TruncateTail};
            double h = lineHeight(style.font);
            // White text on the tinted or bar fill, dark grey on the near-white fill of the other
            // styles.
            gfx::Color colour = selected || bar ? gfx::Color{1, 1, 1, 1} : gfx::Color::white(0.3);
            if (!segment.enabled || !isEnabled())
                colour = colour.withAlpha(0.4);
            drawText(context, segment.title, style, {r.minX() + 4, r.midY() - h / 2, r.size.width - 8, h}, colour);
        }
    }
    // Ends the clip before the outline is stroked, or the outer half of the line would be cut off.
    context.restore();
    context.save();
    context.setStrokeColor(bar ? gfx::Color::white(0.3) : gfx::Color::white(0.55));
    context.setLineWidth(1);
    context.strokeRoundedRect(b, radius);
    context.restore();
}

}
