#pragma once

class QuoteOrderItemsTableViewCell;

// What a line of the order screen tells the screen. Each has a default that does nothing, so a
// delegate takes only the events it needs.
class QuoteOrderItemDelegate {
public:
    virtual ~QuoteOrderItemDelegate() = default;
    // The line's picture was tapped; the cell's tag says which row.
    virtual void tapImage(int tag) { (void)tag; }
    virtual void QuoteOrderItemCellBeginEdit(QuoteOrderItemsTableViewCell& cell) { (void)cell; }
    // A field ended editing, its text accepted or not; the line holds what the cell shows.
    virtual void QuoteOrderItemCellChanged(QuoteOrderItemsTableViewCell& cell) { (void)cell; }
};
