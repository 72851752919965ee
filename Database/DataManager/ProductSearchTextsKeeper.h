#pragma once

#include <memory>

class ProductSearchTexts;

// Keeps the searched texts of the published products (ProductSearchTexts) in step with the
// product table of the shared connection, so that a search scans memory once they are read.
//
// Rules:
// - The texts are read on a worker (StoreReader), one read at a time; a read that began before
//   the products changed (a sync's store) is cancelled and a new one takes its place.
// - They are kept while the product table stays as it was when read: a change to it made through
//   the shared connection, or any commit of another connection but one that only starts the log
//   again (LogKeeper::startAgain()), puts them out of date.
// - No read starts while a unit of work is open: its rows would be counted before the worker can
//   read them.
// - A failed read leaves the texts as they were (none, or out of date) and the next ask starts
//   another; destroying the keeper cancels a read under way, and one that lands later is dropped.
// - Main thread only.
class ProductSearchTextsKeeper {
public:
    ProductSearchTextsKeeper();
    ProductSearchTextsKeeper(const ProductSearchTextsKeeper&) = delete;
    ProductSearchTextsKeeper& operator=(const ProductSearchTextsKeeper&) = delete;
    ~ProductSearchTextsKeeper();

    // The texts as the product table now holds them; none until their read has landed or once
    // the products changed, which starts a read of them.
    std::shared_ptr<const ProductSearchTexts> texts();
    // Starts that read when the texts are missing or out of date, so that the first search finds
    // them.
    void prepare();

private:
    struct State;
    std::shared_ptr<State> m_state;
};
