/*
 * Declares a table cell that hands out its labels and image views through const references:
 * callers can change what a part shows but cannot put another part in its place.
 */
#pragma once

#include "Platform/UI/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
}

// A row of the pane's category and tag lists: title, count "(n)", arrow and separator.
class ProductBigCatalog : public ui::TableViewCell {
public:
    ProductBigCatalog(ui::TableViewCellStyle style, std::string reuseIdentifier);

    bool isFirstLine() const { return m_isFirstLine; }
    void setIsFirstLine(bool first) { m_isFirstLine = first; }

    const std::shared_ptr<ui::Label>& lbTitle() const { return m_lbTitle; }
    // Typed as a plain label, although the constructor creates a CountLabel.
    const std::shared_ptr<ui::Label>& lbcount() const { return m_lbcount; }
    const std::shared_ptr<ui::ImageView>& imgicon() const { return m_imgicon; }
    const std::shared_ptr<ui::ImageView>& imgline() const { return m_imgline; }

private:
    std::shared_ptr<ui::Label> m_lbTitle;
    std::shared_ptr<ui::Label> m_lbcount;
    std::shared_ptr<ui::ImageView> m_imgicon;
    std::shared_ptr<ui::ImageView> m_imgline;
    // Stored for callers only; the cell's own layout does not depend on it.
    bool m_isFirstLine = false;
};
