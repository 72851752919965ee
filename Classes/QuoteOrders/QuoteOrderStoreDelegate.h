#pragma once

#include <string>

// The order screen or order list that appeared last, told by the quote order store how an upload
// ended and when the order it shows was dropped or stored from the catalogue.
class QuoteOrderStoreDelegate {
public:
    virtual ~QuoteOrderStoreDelegate() = default;
    virtual void finishedUploadQuoteOrders(const std::string& status, const std::string& message) = 0;
    // Leave the order screen; the order list has nothing to leave.
    virtual void popSelfView() { }
};
