#pragma once

// Stand-in until the customers tab is built.

#include "Classes/Common/ConfigDelegate.h"
#include "Platform/UI/ViewController.h"

#include <string>

class CustomerViewController : public ui::ViewController, public ConfigDelegate {
public:
    explicit CustomerViewController(std::string nibName = {}) : ui::ViewController(std::move(nibName)) { }

    void viewDidLoad() override;
    void loadByConfig() override;
};
