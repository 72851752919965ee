#pragma once

// Stand-in until the inventory tab is built.

#include "Classes/Common/ConfigDelegate.h"
#include "Platform/UI/ViewController.h"

#include <string>

class InventoryViewController : public ui::ViewController, public ConfigDelegate {
public:
    explicit InventoryViewController(std::string nibName = {}) : ui::ViewController(std::move(nibName)) { }

    void viewDidLoad() override;
    void loadByConfig() override { }
};
