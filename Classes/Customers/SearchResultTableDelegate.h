/*
 * Lets a results table pass the chosen person on; the default ignores it.
 */
#pragma once

#include "Classes/Customers/PersonInfo.h"

#include <memory>

class SearchResultTableDelegate {
public:
    virtual ~SearchResultTableDelegate() = default;
    virtual void didSelectCell(const std::shared_ptr<PersonInfo>& person) { (void)person; }
};
