/*
 * Lets a table ask its delegate about sizes, header and footer views and editing, and tell it
 * about display, selection and accessory taps. Each method has a default body, so a delegate
 * overrides just the ones it needs. Scroll callbacks reach the same object through the base class.
 */
#pragma once

#include "Platform/UI/IndexPath.h"
#include "Platform/UI/ScrollViewDelegate.h"
#include "Platform/UI/TableViewDataSource.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

class TableView;
class TableViewCell;
class View;

// The table's behaviour. An empty optional means "not answered": the table's own value holds.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<double> heightForRowAtIndexPath(TableView&, IndexPath) { return std::nullopt; }
    virtual std::optional<double> heightForHeaderInSection(TableView&, int section) { (void)section; return std::nullopt; }
    virtual std::optional<double> heightForFooterInSection(TableView&, int section) { (void)section; return std::nullopt; }
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView&, int section) { (void)section; return nullptr; }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView&, int section) { (void)section; return nullptr; }
    virtual void willDisplayCell(TableView&, TableViewCell&, IndexPath) {}
    // The default hands the proposed row straight back, so a delegate that doesn't override this
    // leaves the choice of row unchanged.
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, IndexPath indexPath) { return indexPath; }
    virtual void didSelectRowAtIndexPath(TableView&, IndexPath) {}
    virtual void didDeselectRowAtIndexPath(TableView&, IndexPath) {}
    // Delete is the default style, but the data source's canEditRowAtIndexPath defaults to false,
    // so rows offer no swipe-to-delete until that says yes.
    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView&, IndexPath)
    {
        return TableViewCellEditingStyle::Delete;
    }
    virtual std::string titleForDeleteConfirmationButton(TableView&, IndexPath) { return "Delete"; }
    // A row's delete button slid in, and went again (confirmed, cancelled or reloaded away).
    virtual void willBeginEditingRowAtIndexPath(TableView&, IndexPath) {}
    virtual void didEndEditingRowAtIndexPath(TableView&, IndexPath) {}
    virtual void accessoryButtonTappedForRowWithIndexPath(TableView&, IndexPath) {}
};

}
