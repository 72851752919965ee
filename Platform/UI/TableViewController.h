#pragma once

#include "Platform/UI/TableView.h"
#include "Platform/UI/ViewController.h"

#include <memory>

namespace ui {

// A screen whose view is one table; the controller is the table's data source and delegate.
// By default it has no rows; subclasses answer the data source. A selection is cleared when the
// screen comes back on screen, unless that is switched off.
class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    explicit TableViewController(TableViewStyle style = TableViewStyle::Plain, std::string nibName = {});

    std::shared_ptr<TableView> tableView();
    bool clearsSelectionOnViewWillAppear() const { return m_clearsSelection; }
    void setClearsSelectionOnViewWillAppear(bool on) { m_clearsSelection = on; }

    int numberOfRowsInSection(TableView&, int) override { return 0; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath) override { return nullptr; }

    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    TableViewStyle m_style;
    bool m_clearsSelection = true;
};

}
