/*
 * Declares a table controller that owns its copy of the search results and answers the table's
 * questions from it.
 */
#pragma once

#include "Classes/Library/LibraryNotifications.h"
#include "Classes/Library/LibrarySearchDelegate.h"

#include "Platform/UI/TableViewController.h"

#include <memory>

// The library search's result list in its popover: one row per document, or a single
// "NORESULT" row that cannot be chosen.
class librarySearchViewcontroller : public ui::TableViewController {
public:
    static constexpr double kRowHeight = 130;

    explicit librarySearchViewcontroller(std::string nibName = "UISearchController");

    const library::FileList& searchFilestArray() const { return m_searchFilestArray; }
    // Replaces the list without reloading the table, so a table already on screen has to be
    // reloaded by the caller to match the new rows.
    void setSearchFilestArray(library::FileList files) { m_searchFilestArray = std::move(files); }
    void setDelegate(std::weak_ptr<LibrarySearchDelegate> delegate) { m_delegate = std::move(delegate); }

    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    // The message row gets the same height as a document row.
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

private:
    library::FileList m_searchFilestArray;
    // Weak, so the list does not keep the receiver of the choice alive; without one a tap only
    // deselects the row.
    std::weak_ptr<LibrarySearchDelegate> m_delegate;
};
