#pragma once

// Stand-in until the catalogue tab is built.

#include "Classes/Catalogue/CatalogViewDelegate.h"
#include "Classes/Common/BaseViewController.h"

#include <string>

class CatalogViewController : public BaseViewController, public CatalogViewDelegate {
public:
    explicit CatalogViewController(std::string nibName = {}) : BaseViewController(std::move(nibName)) { }

    void viewDidLoad() override;
    void addCatologView() override { }
    void removeCalogView() override { }
};
