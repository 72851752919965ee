#pragma once

// Stand-in until the inventory tab is built.

#include "Classes/Common/BaseViewController.h"
#include "Classes/Config/ConfigDelegate.h"

#include <string>

class InventoryViewController : public BaseViewController, public ConfigDelegate {
public:
    explicit InventoryViewController(std::string nibName = {}) : BaseViewController(std::move(nibName)) { }

    void viewDidLoad() override;
    void loadByConfig() override { }
};
