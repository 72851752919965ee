/*
 * Fills the result table from the list it was given and reports a chosen document to the delegate.
 * An empty list still yields one row, so the row count, the cell builder and the selection handler
 * each treat that case separately and must stay in step.
 */
#include "Classes/Library/librarySearchViewcontroller.h"

#include "Classes/Common/PublicFunction.h"
#include "Classes/Library/LibraryDocuments.h"
#include "Classes/Library/LibrarySearchCell.h"
#include "Core/Language.h"
#include "Database/DataManager/DataAccessManager.h"

#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"

librarySearchViewcontroller::librarySearchViewcontroller(std::string nibName)
    : ui::TableViewController(ui::TableViewStyle::Plain, std::move(nibName))
{
}

int librarySearchViewcontroller::numberOfRowsInSection(ui::TableView&, int)
{
    return m_searchFilestArray.empty() ? 1 : int(m_searchFilestArray.size());
}

std::shared_ptr<ui::TableViewCell> librarySearchViewcontroller::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    if (m_searchFilestArray.empty()) {
        // A plain cell made afresh, as the message needs none of the document labels.
        auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "");
        cell->textLabel()->setText(Language::stringWithName("NORESULT"));
        cell->detailTextLabel()->setText("");
        return cell;
    }
    // The cast gives null both when no cell is free for reuse and when the cell is of another
    // type; either way a new one is made.
    auto cell = std::dynamic_pointer_cast<LibrarySearchCell>(table.dequeueReusableCellWithIdentifier("Cell"));
    if (!cell)
        cell = std::make_shared<LibrarySearchCell>(ui::TableViewCellStyle::Subtitle, "Cell");
    const auto& file = m_searchFilestArray[size_t(path.row)];
    auto cover = DataAccessManager::sharedDataModel()->getCoverImageByFileName(file->file_name);
    PublicFunction::ImageViewSetImg(cell->coverView(), PublicFunction::getLocalImage(cover.value_or(""), LibraryDocuments::typeOf(file->type)));
    cell->dateContentLabel()->setText(PublicFunction::formatDate(file->date).value_or(""));
    cell->fileNameContentLabel()->setText(file->title.value_or(""));
    cell->infoContentLabel()->setText(file->infoShow());
    // The spelling is the value compared with the record's type, so it must match the stored text
    // exactly. A file without a type compares as not a video.
    bool video = file->type == std::optional<std::string>("VEDIO");
    cell->setDurationVisiable(video);
    // Set to empty for other documents because a reused cell may still carry the duration of a
    // video.
    cell->durationContentLabel()->setText(video ? file->duration() : "");
    return cell;
}

void librarySearchViewcontroller::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    // With an empty list the message row has index 0 but no document behind it, so nothing is
    // reported.
    if (!m_searchFilestArray.empty() && path.row >= 0 && size_t(path.row) < m_searchFilestArray.size()) {
        if (auto delegate = m_delegate.lock())
            delegate->didselectSearchResult(m_searchFilestArray[size_t(path.row)]);
    }
    // Clears the highlight in every case, including the message row.
    table.deselectRowAtIndexPath(path, true);
}
