#pragma once

#include "Platform/UI/IndexPath.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class TableView;
class TableViewCell;

enum class TableViewCellEditingStyle { None, Delete, Insert };

// What a table shows. Only cellForRowAtIndexPath and numberOfRowsInSection must be given; the
// table asks for the cells of the visible rows only.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView&) { return 1; }
    virtual int numberOfRowsInSection(TableView&, int section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath indexPath) = 0;
    virtual std::optional<std::string> titleForHeaderInSection(TableView&, int section) { (void)section; return std::nullopt; }
    virtual std::optional<std::string> titleForFooterInSection(TableView&, int section) { (void)section; return std::nullopt; }
    virtual std::vector<std::string> sectionIndexTitlesForTableView(TableView&) { return {}; }
    virtual int sectionForSectionIndexTitle(TableView&, const std::string& title, int index) { (void)title; return index; }
    // A data source that deletes rows answers yes here and commits the deletion below; by default
    // rows offer no swipe-to-delete.
    virtual bool canEditRowAtIndexPath(TableView&, IndexPath) { return false; }
    virtual void commitEditingStyle(TableView&, TableViewCellEditingStyle, IndexPath) {}
};

}
