#pragma once

// Stand-in until the quote order store is built.

#include <memory>

class QuoteOrderStore {
    struct Key { };

public:
    static std::shared_ptr<QuoteOrderStore> sharedQuoteOrderStore();
    static void freeInstance();

    explicit QuoteOrderStore(Key) { }

    bool isCustomerOnShow() const { return m_isCustomerOnShow; }
    void setIsCustomerOnShow(bool value) { m_isCustomerOnShow = value; }

private:
    bool m_isCustomerOnShow = false;
};
