/*
 * Declares a control that holds a row of titled or pictured segments and a selected index.
 * Segments are addressed by position from 0, and setters given an index out of range change
 * nothing, except that selecting one clears the selection. Callers read the choice through
 * selectedSegmentIndex when ValueChanged arrives.
 */
#pragma once

#include "Platform/UI/Control.h"

#include <memory>
#include <string>
#include <vector>

namespace gfx {
class Image;
}

namespace ui {

// Drawing tells only Bar apart; Plain and Bordered look the same.
enum class SegmentedControlStyle { Plain, Bordered, Bar };

// A row of segments, one of them selected. Touching another segment selects it and sends
// value-changed (a momentary control only flashes it); setting the index in code sends nothing.
class SegmentedControl : public Control {
public:
    // Stands for no selection and is also the answer when a point hits no segment.
    static constexpr int kNoSegment = -1;

    explicit SegmentedControl(const std::vector<std::string>& items = {});

    int numberOfSegments() const { return int(m_segments.size()); }
    int selectedSegmentIndex() const { return m_selected; }
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return m_momentary; }
    // Affects how the next touch is handled; a selection already made stays.
    void setMomentary(bool on) { m_momentary = on; }
    SegmentedControlStyle segmentedControlStyle() const { return m_style; }
    void setSegmentedControlStyle(SegmentedControlStyle style);
    std::optional<gfx::Color> tintColor() const { return m_tint; }
    void setTintColor(std::optional<gfx::Color> color);

    void insertSegmentWithTitle(const std::string& title, int index, bool animated = false);
    void insertSegmentWithImage(std::shared_ptr<gfx::Image> image, int index, bool animated = false);
    void removeSegmentAtIndex(int index, bool animated = false);
    void removeAllSegments();
    void setTitle(const std::string& title, int index);
    std::string titleForSegmentAtIndex(int index) const;
    void setImage(std::shared_ptr<gfx::Image> image, int index);
    void setWidth(double width, int index);
    void setEnabled(bool enabled, int index);
    bool isEnabledForSegmentAtIndex(int index) const;

    // In the control's own coordinates, empty for an index out of range.
    gfx::Rect segmentRect(int index) const;
    void drawRect(gfx::Context& context, gfx::Rect rect) override;

protected:
    bool beginTracking(Touch& touch) override;
    void endTracking(Touch& touch, bool inside) override;
    void cancelTracking() override;

private:
    struct Segment {
        std::string title;
        // When set, drawn instead of the title.
        std::shared_ptr<gfx::Image> image;
        // In points; zero or less means an equal share of what the fixed widths leave.
        double width = 0;
        bool enabled = true;
    };
    int segmentAt(gfx::Point point) const;

    std::vector<Segment> m_segments;
    int m_selected = kNoSegment;
    // The segment held down in a momentary control, otherwise kNoSegment; its selection is cleared
    // when the touch ends.
    int m_flashing = kNoSegment;
    bool m_momentary = false;
    SegmentedControlStyle m_style = SegmentedControlStyle::Bordered;
    // Colours the selected segment only; unset, the default depends on the style.
    std::optional<gfx::Color> m_tint;
};

}
