#pragma once

// Stand-in until the comparison panel is built: a titled panel closed by its CLOSE button.

#include "Classes/Catalogue/ProductCompareDelegate.h"
#include "Classes/Common/PopBaseController.h"
#include "Database/Records/RecordList.h"
#include "Database/Records/kalvoria_compare_Entity.h"

#include <memory>
#include <string>

class ProductCompareController : public PopBaseController {
public:
    explicit ProductCompareController(std::string nibName = "ProductCompareController") : PopBaseController(std::move(nibName)) { }

    void viewDidLoad() override;

    const RecordList<kalvoria_compare_Entity>& compareProductsArray() const { return m_compareProductsArray; }
    void setCompareProductsArray(RecordList<kalvoria_compare_Entity> compares) { m_compareProductsArray = std::move(compares); }
    void setCompareDelegate(std::weak_ptr<ProductCompareDelegate> delegate) { m_compareDelegate = std::move(delegate); }

private:
    RecordList<kalvoria_compare_Entity> m_compareProductsArray;
    std::weak_ptr<ProductCompareDelegate> m_compareDelegate;
};
