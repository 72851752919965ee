/*
 * Lays out and paints one table row: a content view holding a title, a detail text and an image,
 * beside either an accessory or a delete button. The labels and the image view are made on first
 * request, so a row pays only for what it shows, and the layout code skips what was never made.
 * Setters store state and ask for layout or redraw. Geometry is worked out in layoutSubviews,
 * while the selection gradient, the grouped panel and the separator are painted in drawRect. The
 * selected and highlighted flags meet in updateLabelsHighlight, which passes the combined state to
 * the parts inside the cell.
 */
#include "Platform/UI/TableViewCell.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

#include <algorithm>

namespace ui {

namespace {

const gfx::Color kBlueTop = gfx::Color::rgb255(5, 140, 245);
const gfx::Color kBlueBottom = gfx::Color::rgb255(1, 93, 230);
const gfx::Color kGrayTop = gfx::Color::rgb255(190, 190, 190);
const gfx::Color kGrayBottom = gfx::Color::rgb255(150, 150, 150);
const gfx::Color kGroupBorder = gfx::Color::rgb255(171, 171, 171);
// Shared by the checkmark, the Value1 detail text and the Value2 title, so a change here recolors
// all three.
const gfx::Color kValueBlue = gfx::Color::rgb255(56, 84, 135);
constexpr double kGroupRadius = 8;

// The disclosure chevron and the checkmark, drawn rather than taken from images.
class AccessoryGlyph : public View {
public:
    // Holds a plain pointer to the cell that owns it and reads it on each draw, so the glyph must
    // not be drawn after that cell is gone.
    AccessoryGlyph(TableViewCellAccessoryType type, const TableViewCell* cell)
        : View(gfx::Rect{0, 0, 20, 20}), m_type(type), m_cell(cell)
    {
        setUserInteractionEnabled(false);
    }

    void drawRect(gfx::Context& context, gfx::Rect) override
    {
        // The state is read while drawing and not stored, so the cell has to invalidate the glyph
        // whenever its own highlight changes. A selection style of None keeps the normal color.
        bool highlighted = m_cell && (m_cell->isHighlighted() || m_cell->isSelected()) &&
                           m_cell->selectionStyle() != TableViewCellSelectionStyle::None;
        context.save();
        context.setLineCap(gfx::LineCap::Round);
        context.setLineJoin(gfx::LineJoin::Round);
        // makeAccessory creates this view for two types only, so the other branch is the
        // checkmark. The points of both shapes assume the 20 by 20 frame set in the constructor.
        if (m_type == TableViewCellAccessoryType::DisclosureIndicator) {
            context.setStrokeColor(highlighted ? gfx::Color{1, 1, 1, 1} : gfx::Color::rgb255(128, 128, 128));
            context.setLineWidth(3);
            context.strokeLines({{7, 5}, {13, 10}, {7, 15}});
        } else {
            context.setStrokeColor(highlighted ? gfx::Color{1, 1, 1, 1} : kValueBlue);
            context.setLineWidth(3);
            context.strokeLines({{3, 10}, {8, 15}, {17, 4}});
        }
        context.restore();
    }

private:
    TableViewCellAccessoryType m_type;
    const TableViewCell* m_cell;
};

}

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(gfx::Rect{0, 0, 320, 44}), m_style(style), m_reuseIdentifier(std::move(reuseIdentifier))
{
    setBackgroundColor(gfx::Color{1, 1, 1, 1});
    // Starts as large as the cell; layoutSubviews later narrows it to leave room for an accessory
    // or the delete button.
    m_contentView = std::make_shared<View>(bounds());
    addSubview(m_contentView);
}

// Merely asking for the label creates it and adds it to the content view. Fonts and colors are
// chosen from the style at that moment, so later calls return the same label with any changes the
// caller made.
std::shared_ptr<Label> TableViewCell::textLabel()
{
    if (!m_textLabel) {
        m_textLabel = std::make_shared<Label>();
        // No background, so that the selection gradient painted by the cell shows behind the text.
        m_textLabel->setBackgroundColor(std::nullopt);
        m_textLabel->setHighlightedTextColor(gfx::Color{1, 1, 1, 1});
        switch (m_style) {
        case TableViewCellStyle::Default:
            m_textLabel->setFont(gfx::Font::boldSystemFont(20));
            break;
        case TableViewCellStyle::Value1:
            m_textLabel->setFont(gfx::Font::boldSystemFont(17));
            break;
        case TableViewCellStyle::Value2:
            m_textLabel->setFont(gfx::Font::boldSystemFont(12));
            m_textLabel->setTextColor(kValueBlue);
            m_textLabel->setTextAlignment(TextAlignment::Right);
            break;
        case TableViewCellStyle::Subtitle:
            m_textLabel->setFont(gfx::Font::boldSystemFont(18));
            break;
        }
        m_contentView->addSubview(m_textLabel);
        setNeedsLayout();
    }
    return m_textLabel;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel()
{
    // The Default style has no detail text, so callers must be ready for null.
    if (m_style == TableViewCellStyle::Default)
        return nullptr;
    if (!m_detailLabel) {
        m_detailLabel = std::make_shared<Label>();
        m_detailLabel->setBackgroundColor(std::nullopt);
        m_detailLabel->setHighlightedTextColor(gfx::Color{1, 1, 1, 1});
        switch (m_style) {
        case TableViewCellStyle::Value1:
            m_detailLabel->setFont(gfx::Font::systemFont(17));
            m_detailLabel->setTextColor(kValueBlue);
            m_detailLabel->setTextAlignment(TextAlignment::Right);
            break;
        case TableViewCellStyle::Value2:
            m_detailLabel->setFont(gfx::Font::boldSystemFont(15));
            break;
        case TableViewCellStyle::Subtitle:
            m_detailLabel->setFont(gfx::Font::systemFont(14));
            m_detailLabel->setTextColor(gfx::Color::rgb255(128, 128, 128));
            break;
        // Ruled out by the early return above; listed so that the switch names each style.
        case TableViewCellStyle::Default:
            break;
        }
        m_contentView->addSubview(m_detailLabel);
        setNeedsLayout();
    }
    return m_detailLabel;
}

std::shared_ptr<ImageView> TableViewCell::imageView()
{
    // Value2 has no image, so callers must be ready for null here too.
    if (m_style == TableViewCellStyle::Value2)
        return nullptr;
    if (!m_imageView) {
        m_imageView = std::make_shared<ImageView>();
        m_imageView->setContentMode(ContentMode::Center);
        m_contentView->addSubview(m_imageView);
        setNeedsLayout();
    }
    return m_imageView;
}

std::shared_ptr<View> TableViewCell::makeAccessory()
{
    switch (m_accessoryType) {
    case TableViewCellAccessoryType::None:
        return nullptr;
    case TableViewCellAccessoryType::DisclosureIndicator:
    case TableViewCellAccessoryType::Checkmark:
        return std::make_shared<AccessoryGlyph>(m_accessoryType, this);
    case TableViewCellAccessoryType::DetailDisclosureButton: {
        auto button = Button::make(ButtonType::DetailDisclosure, {0, 0, 29, 31});
        // The handler is looked up at the time of the tap, so it may be set or replaced after the
        // button is made. The capture of this relies on the button not being tapped once the cell
        // is destroyed.
        button->addAction(TouchUpInside, [this](Control&) {
            if (onAccessoryButtonTapped)
                onAccessoryButtonTapped();
        });
        return button;
    }
    }
    return nullptr;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type)
{
    if (m_accessoryType == type)
        return;
    m_accessoryType = type;
    if (m_builtInAccessory)
        m_builtInAccessory->removeFromSuperview();
    // Built even while a custom accessory view is in place, but then left unattached. Clearing the
    // custom view later brings it back through setAccessoryView.
    m_builtInAccessory = makeAccessory();
    if (m_builtInAccessory && !m_accessoryView)
        addSubview(m_builtInAccessory);
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(const std::shared_ptr<View>& view)
{
    if (m_accessoryView)
        m_accessoryView->removeFromSuperview();
    m_accessoryView = view;
    if (view) {
        if (m_builtInAccessory)
            m_builtInAccessory->removeFromSuperview();
        addSubview(view);
    } else if (m_builtInAccessory) {
        addSubview(m_builtInAccessory);
    }
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(const std::shared_ptr<View>& view)
{
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = view;
    // Index 0 puts it behind the content view, and behind a selected background that was set
    // earlier, which moves up to index 1.
    if (view)
        insertSubview(view, 0);
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(const std::shared_ptr<View>& view)
{
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->removeFromSuperview();
    m_selectedBackgroundView = view;
    if (view) {
        view->setHidden(!(m_selected || m_highlighted));
        // Goes directly above the plain background if there is one, otherwise to the very back.
        // The content view stays in front either way.
        insertSubview(view, m_backgroundView ? 1 : 0);
    }
    setNeedsLayout();
}

// Both flags feed one visible state, so a selected row stays lit when its touch highlight ends.
// With style None the flags are still kept, but nothing lights up.
void TableViewCell::updateLabelsHighlight()
{
    bool on = (m_selected || m_highlighted) && m_selectionStyle != TableViewCellSelectionStyle::None;
    if (m_textLabel)
        m_textLabel->setHighlighted(on);
    if (m_detailLabel)
        m_detailLabel->setHighlighted(on);
    if (m_imageView)
        m_imageView->setHighlighted(on);
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setHidden(!on);
    // The glyph picks its color from the cell while drawing, so it needs a redraw, not a new
    // value. A custom accessory view is not told about the change.
    if (m_builtInAccessory)
        m_builtInAccessory->setNeedsDisplay();
    setNeedsDisplay();
}

// The second argument is ignored: the new look applies at once, without animation.
void TableViewCell::setSelected(bool selected, bool)
{
    m_selected = selected;
    updateLabelsHighlight();
}

void TableViewCell::setHighlighted(bool highlighted, bool)
{
    m_highlighted = highlighted;
    updateLabelsHighlight();
}

void TableViewCell::showDeleteButton(const std::shared_ptr<Button>& button)
{
    m_deleteButton = button;
    addSubview(button);
    setNeedsLayout();
    // Forces layout now, so the button already has its place in the row when this returns.
    layoutIfNeeded();
}

void TableViewCell::hideDeleteButton()
{
    // The button is shared with the caller and may have moved to another view since. Removing it
    // only while it is still a child of this cell avoids taking it from its new parent.
    if (m_deleteButton && m_deleteButton->superview().get() == this)
        m_deleteButton->removeFromSuperview();
    m_deleteButton.reset();
    setNeedsLayout();
}

void TableViewCell::layoutSubviews()
{
    gfx::Rect b = bounds();
    double w = b.size.width, h = b.size.height;
    if (m_backgroundView)
        m_backgroundView->setFrame(b);
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setFrame(b);

    // Right edge of the content. In a 320 wide row a 20 wide accessory starts at 290 and leaves
    // 285; the delete button starts at 228 and leaves 223.
    double right = w;
    std::shared_ptr<View> accessory = m_accessoryView ? m_accessoryView : m_builtInAccessory;
    if (m_deleteButton) {
        // The accessory is only hidden, not removed, and the first layout after the delete button
        // is gone shows it again.
        if (accessory)
            accessory->setHidden(true);
        m_deleteButton->setFrame({w - 10 - 82, (h - 32) / 2, 82, 32});
        right = w - 10 - 82 - 5;
    } else if (accessory) {
        accessory->setHidden(false);
        gfx::Size size = accessory->frame().size;
        accessory->setFrame({w - 10 - size.width, (h - size.height) / 2, size.width, size.height});
        right = w - 10 - size.width - 5;
    }
    m_contentView->setFrame({0, 0, right, h});

    double indent = m_indentationLevel * 10;
    double x = 10 + indent;
    double contentWidth = right;
    // Each side is cut to the row height separately, so a 100 by 60 image in a 44 high row gets a
    // 44 by 44 frame. Without indentation it sits at 0 in a plain row, with text from 54, and at
    // 10 in a grouped row, with text from 64. An image view without an image takes no room.
    if (m_imageView && m_imageView->image()) {
        gfx::Size size = m_imageView->image()->size();
        size.width = std::min(size.width, h);
        size.height = std::min(size.height, h);
        m_imageView->setFrame({x - (m_groupPosition == GroupPosition::None ? 10 : 0), (h - size.height) / 2,
                               size.width, size.height});
        x = m_imageView->frame().maxX() + 10;
    } else if (m_imageView) {
        m_imageView->setFrame({0, 0, 0, 0});
    }
    // Clamped because a narrow row or a deep indentation could make the width negative.
    double available = std::max(0.0, contentWidth - x - 10);
    switch (m_style) {
    case TableViewCellStyle::Default:
        if (m_textLabel)
            m_textLabel->setFrame({x, 0, available, h});
        break;
    case TableViewCellStyle::Value1: {
        double detailWidth = 0;
        // The detail is measured first and may take at most 60 percent. With 300 available, a long
        // detail gets 180 and leaves the title 300 - 180 - 8 = 112. An empty detail takes neither
        // width nor gap.
        if (m_detailLabel && !m_detailLabel->text().empty())
            detailWidth = std::min(available * 0.6, m_detailLabel->sizeThatFits({available, h}).width);
        double textWidth = std::max(0.0, available - detailWidth - (detailWidth > 0 ? 8 : 0));
        if (m_textLabel) {
            double natural = m_textLabel->sizeThatFits({textWidth, h}).width;
            textWidth = std::min(textWidth, natural);
            m_textLabel->setFrame({x, 0, textWidth, h});
        }
        if (m_detailLabel)
            m_detailLabel->setFrame({x + available - detailWidth, 0, detailWidth, h});
        break;
    }
    case TableViewCellStyle::Value2: {
        // The title has a fixed column, right-aligned against the detail. With x at 10 the title
        // spans 10 to 77 and the detail starts at 83.
        double column = 67;
        if (m_textLabel)
            m_textLabel->setFrame({x, 0, column, h});
        if (m_detailLabel)
            m_detailLabel->setFrame({x + column + 6, 0, std::max(0.0, available - column - 6), h});
        break;
    }
    case TableViewCellStyle::Subtitle: {
        bool hasDetail = m_detailLabel && !m_detailLabel->text().empty();
        double textHeight = m_textLabel ? m_textLabel->sizeThatFits({available, h}).height : 0;
        double detailHeight = hasDetail ? m_detailLabel->sizeThatFits({available, h}).height : 0;
        // Centers both lines as one block. In a 44 high row, heights of 22 and 18 give a top of 2
        // and put the detail at 24. An empty detail counts as zero, so the title is centered
        // alone.
        double top = (h - textHeight - detailHeight) / 2;
        if (m_textLabel)
            m_textLabel->setFrame({x, top, available, textHeight});
        if (m_detailLabel)
            m_detailLabel->setFrame({x, top + textHeight, available, detailHeight});
        break;
    }
    }
}

void TableViewCell::drawRect(gfx::Context& context, gfx::Rect)
{
    gfx::Rect b = bounds();
    // A custom selected background takes the place of the gradient, so the gradient is not painted
    // when one is set.
    bool highlight = (m_selected || m_highlighted) && m_selectionStyle != TableViewCellSelectionStyle::None &&
                     !m_selectedBackgroundView;
    gfx::Color top = m_selectionStyle == TableViewCellSelectionStyle::Gray ? kGrayTop : kBlueTop;
    gfx::Color bottom = m_selectionStyle == TableViewCellSelectionStyle::Gray ? kGrayBottom : kBlueBottom;
    if (m_groupPosition != GroupPosition::None) {
        // Grouped rows: a rounded white panel whose corners belong to the first and last rows.
        bool roundTop = m_groupPosition == GroupPosition::Top || m_groupPosition == GroupPosition::Single;
        bool roundBottom = m_groupPosition == GroupPosition::Bottom || m_groupPosition == GroupPosition::Single;
        // The border is stroked 1 wide around the path, so half a unit of inset keeps it inside
        // the bounds. Vertically the inset is applied only at the outer ends of the group, so
        // neighboring rows meet without a gap.
        gfx::Rect panel = b.insetBy(0.5, 0);
        gfx::Path path;
        double x0 = panel.minX(), x1 = panel.maxX(), y0 = panel.minY() + (roundTop ? 0.5 : 0),
               y1 = panel.maxY() - (roundBottom ? 0.5 : 0);
        // A zero radius turns a corner into a plain point and skips its arc, so one path serves
        // all positions: a middle row becomes a rectangle, a top row is rounded only above.
        double rt = roundTop ? kGroupRadius : 0, rb = roundBottom ? kGroupRadius : 0;
        path.moveTo({x0 + rt, y0});
        path.lineTo({x1 - rt, y0});
        // The outline runs right along the top, down, back left and up. Each arc must start where
        // the previous line ended, here from the top of the circle to its right side.
        if (rt > 0)
            path.addArc({x1 - rt, y0 + rt}, rt, -M_PI / 2, 0, true);
        path.lineTo({x1, y1 - rb});
        if (rb > 0)
            path.addArc({x1 - rb, y1 - rb}, rb, 0, M_PI / 2, true);
        path.lineTo({x0 + rb, y1});
        if (rb > 0)
            path.addArc({x0 + rb, y1 - rb}, rb, M_PI / 2, M_PI, true);
        path.lineTo({x0, y0 + rt});
        if (rt > 0)
            path.addArc({x0 + rt, y0 + rt}, rt, M_PI, 3 * M_PI / 2, true);
        path.close();
        context.save();
        context.clip(path);
        if (highlight)
            context.fillRectWithLinearGradient(b, {{0, top}, {1, bottom}}, {0, b.minY()}, {0, b.maxY()});
        else {
            context.setFillColor(backgroundColor().value_or(gfx::Color{1, 1, 1, 1}));
            context.fillRect(b);
        }
        // The clip has to end before the border is stroked, or the outer half of the line would be
        // cut off.
        context.restore();
        context.save();
        context.setStrokeColor(kGroupBorder);
        context.setLineWidth(1);
        context.strokePath(path);
        // The last row of a group gets no separator, because the border already closes the panel
        // there.
        if (m_separator && !roundBottom) {
            context.setStrokeColor(*m_separator);
            context.strokeLine({x0, b.maxY() - 0.5}, {x1, b.maxY() - 0.5});
        }
        context.restore();
        return;
    }
    if (highlight)
        context.fillRectWithLinearGradient(b, {{0, top}, {1, bottom}}, {0, b.minY()}, {0, b.maxY()});
    if (m_separator) {
        context.save();
        context.setStrokeColor(*m_separator);
        context.setLineWidth(1);
        // Half a unit above the edge, so a line of width 1 fills exactly the last unit of the row:
        // at height 44 it is centered on 43.5 and covers 43 to 44.
        context.strokeLine({b.minX(), b.maxY() - 0.5}, {b.maxX(), b.maxY() - 0.5});
        context.restore();
    }
}

}
