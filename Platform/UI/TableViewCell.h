#pragma once

#include "Platform/UI/View.h"

#include <memory>
#include <string>

namespace ui {

class Button;
class ImageView;
class Label;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
enum class TableViewCellSelectionStyle { None, Blue, Gray };

// One row of a table: a content view holding the text label, the detail label and the image view
// laid out by the cell's style, an accessory on the right, and the selected look. Cells made with
// a reuse identifier go back to their table's pool when their row scrolls away.
class TableViewCell : public View {
public:
    TableViewCell(TableViewCellStyle style, std::string reuseIdentifier);

    TableViewCellStyle style() const { return m_style; }
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    virtual void prepareForReuse() {}

    const std::shared_ptr<View>& contentView() const { return m_contentView; }
    std::shared_ptr<Label> textLabel();
    std::shared_ptr<Label> detailTextLabel();
    std::shared_ptr<ImageView> imageView();

    TableViewCellAccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(TableViewCellAccessoryType type);
    std::shared_ptr<View> accessoryView() const { return m_accessoryView; }
    void setAccessoryView(const std::shared_ptr<View>& view);
    TableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { m_selectionStyle = style; }
    std::shared_ptr<View> backgroundView() const { return m_backgroundView; }
    void setBackgroundView(const std::shared_ptr<View>& view);
    std::shared_ptr<View> selectedBackgroundView() const { return m_selectedBackgroundView; }
    void setSelectedBackgroundView(const std::shared_ptr<View>& view);
    double indentationLevel() const { return m_indentationLevel; }
    void setIndentationLevel(double level) { m_indentationLevel = level; setNeedsLayout(); }

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    // Set by the table: the separator under the row, and the grouped look.
    void setSeparator(std::optional<gfx::Color> color) { m_separator = color; setNeedsDisplay(); }
    enum class GroupPosition { None, Single, Top, Middle, Bottom };
    void setGroupPosition(GroupPosition position) { m_groupPosition = position; setNeedsDisplay(); }
    GroupPosition groupPosition() const { return m_groupPosition; }
    // The button shown by the table while swipe-to-delete waits for confirmation.
    void showDeleteButton(const std::shared_ptr<Button>& button);
    void hideDeleteButton();

    // Accessory detail button taps reach the table through this.
    std::function<void()> onAccessoryButtonTapped;

    void layoutSubviews() override;
    void drawRect(gfx::Context& context, gfx::Rect rect) override;
    // A grouped row fills its rounded panel only, never the corners outside it.
    bool drawsOwnBackground() const override { return m_groupPosition != GroupPosition::None; }

private:
    void updateLabelsHighlight();
    std::shared_ptr<View> makeAccessory();

    TableViewCellStyle m_style;
    std::string m_reuseIdentifier;
    std::shared_ptr<View> m_contentView;
    std::shared_ptr<Label> m_textLabel;
    std::shared_ptr<Label> m_detailLabel;
    std::shared_ptr<ImageView> m_imageView;
    TableViewCellAccessoryType m_accessoryType = TableViewCellAccessoryType::None;
    std::shared_ptr<View> m_accessoryView;
    std::shared_ptr<View> m_builtInAccessory;
    std::shared_ptr<View> m_backgroundView;
    std::shared_ptr<View> m_selectedBackgroundView;
    std::shared_ptr<Button> m_deleteButton;
    TableViewCellSelectionStyle m_selectionStyle = TableViewCellSelectionStyle::Blue;
    double m_indentationLevel = 0;
    bool m_selected = false;
    bool m_highlighted = false;
    std::optional<gfx::Color> m_separator;
    GroupPosition m_groupPosition = GroupPosition::None;
};

}
