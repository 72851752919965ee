/*
 * Builds the table that fills the screen and makes the controller its data source and delegate.
 * Each appearance reloads the rows before an old selection is dropped.
 */
#include "Platform/UI/TableViewController.h"

#include "Platform/UI/Window.h"

namespace ui {

TableViewController::TableViewController(TableViewStyle style, std::string nibName)
    : ViewController(std::move(nibName)), m_style(style)
{
}

std::shared_ptr<TableView> TableViewController::tableView()
{
    // Null if the installed view is not a table, so viewWillAppear checks the result.
    return std::dynamic_pointer_cast<TableView>(view());
}

void TableViewController::loadView()
{
    auto table = std::make_shared<TableView>(gfx::Rect{0, 0, Window::kWidth, Window::kHeight}, m_style);
    table->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    auto self = std::static_pointer_cast<TableViewController>(shared_from_this());
    // The table gets weak references because the controller holds the table as its view; strong
    // ones would form a cycle.
    table->setDataSource(std::weak_ptr<TableViewDataSource>(self));
    table->setDelegate(std::weak_ptr<TableViewDelegate>(self));
    setView(table);
}

void TableViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    auto table = tableView();
    if (!table)
        return;
    table->reloadData();
    if (m_clearsSelection) {
        if (auto selected = table->indexPathForSelectedRow())
            table->deselectRowAtIndexPath(*selected, animated);
    }
}

}
