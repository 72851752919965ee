#pragma once

#include "Platform/UI/TableViewCell.h"

#include <memory>

namespace ui {
class ImageView;
class Label;
}

// A row of the library's search results: cover, title, info, date and, for a video, duration.
class LibrarySearchCell : public ui::TableViewCell {
public:
    LibrarySearchCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    bool durationVisiable() const { return m_durationVisiable; }
    void setDurationVisiable(bool visible);

    // The cover; the cell's own image view stays unused so that the cover keeps its frame.
    const std::shared_ptr<ui::View>& coverView() const { return m_coverView; }
    const std::shared_ptr<ui::Label>& fileNameContentLabel() const { return m_fileNameContentLabel; }
    const std::shared_ptr<ui::Label>& infoContentLabel() const { return m_infoContentLabel; }
    const std::shared_ptr<ui::Label>& dateContentLabel() const { return m_dateContentLabel; }
    const std::shared_ptr<ui::Label>& durationContentLabel() const { return m_durationContentLabel; }

private:
    std::shared_ptr<ui::View> m_coverView;
    std::shared_ptr<ui::Label> m_fileNameContentLabel;
    std::shared_ptr<ui::Label> m_infoContentLabel;
    std::shared_ptr<ui::Label> m_dateContentLabel;
    std::shared_ptr<ui::Label> m_durationContentLabel;
    bool m_durationVisiable = false;
};
