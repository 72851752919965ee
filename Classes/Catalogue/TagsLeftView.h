#pragma once

#include "Classes/Catalogue/TagsLeftDelegate.h"
#include "Database/Records/RecordList.h"
#include "Database/Records/kalvoria_tag_entity.h"

#include "Platform/Foundation/Notification.h"
#include "Platform/UI/View.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class TableView;
}

// The pane's tag list: one row per distinct tag name, sorted by plain byte comparison. When tags
// share a name, the one read last (the highest id) stands for it. Follows
// "didSelectToFromNotification" (a tag name) from creation until it is destroyed.
class TagsLeftView : public ui::View {
public:
    static constexpr double kRowHeight = 60;

    static std::shared_ptr<TagsLeftView> create(gfx::Rect frame);
    explicit TagsLeftView(gfx::Rect frame);
    ~TagsLeftView() override;

    void setDataArray(RecordList<kalvoria_tag_entity> tags);
    const RecordList<kalvoria_tag_entity>& dataArray() const { return m_dataArray; }
    void sortDataWithTags();
    // Reports the selected tag to the delegate again.
    void resetData();
    void didSelectToFromNotification(const core::Notification& notification);
    // The row tap.
    void selectTagRow(int row);

    const std::shared_ptr<ui::TableView>& tableView() const { return m_tableView; }
    const std::map<std::string, std::shared_ptr<kalvoria_tag_entity>>& sortDict() const { return m_sortDict; }
    const std::vector<std::string>& sortTags() const { return m_sortTags; }
    int selectRow() const { return m_selectRow; }
    void setSelectRow(int row) { m_selectRow = row; }
    void setDelegate(std::weak_ptr<TagsLeftDelegate> delegate) { m_delegate = std::move(delegate); }

private:
    struct Rows;

    void report(int row);

    std::shared_ptr<Rows> m_rows;
    std::shared_ptr<ui::TableView> m_tableView;
    RecordList<kalvoria_tag_entity> m_dataArray;
    std::map<std::string, std::shared_ptr<kalvoria_tag_entity>> m_sortDict;
    std::vector<std::string> m_sortTags;
    int m_selectRow = -1;
    std::weak_ptr<TagsLeftDelegate> m_delegate;
};
