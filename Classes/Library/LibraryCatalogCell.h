#pragma once

#include "Platform/UI/TableViewCell.h"

#include <memory>

namespace ui {
class ImageView;
class Label;
}

// A row of the library's category list: title, "(count)", an arrow and a bottom line; the first
// row ("ALL") has bold texts.
class LibraryCatalogCell : public ui::TableViewCell {
public:
    LibraryCatalogCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    bool isFirstLine() const { return m_isFirstLine; }
    void setIsFirstLine(bool first);

    const std::shared_ptr<ui::Label>& lbTitle() const { return m_lbTitle; }
    const std::shared_ptr<ui::Label>& lbcount() const { return m_lbcount; }
    const std::shared_ptr<ui::ImageView>& imgicon() const { return m_imgicon; }
    const std::shared_ptr<ui::ImageView>& imgline() const { return m_imgline; }

private:
    std::shared_ptr<ui::Label> m_lbTitle;
    std::shared_ptr<ui::Label> m_lbcount;
    std::shared_ptr<ui::ImageView> m_imgicon;
    std::shared_ptr<ui::ImageView> m_imgline;
    bool m_isFirstLine = false;
};
