#pragma once

// Stand-in until the customers tab is built.

#include "Classes/Common/BaseViewController.h"
#include "Classes/Config/ConfigDelegate.h"

#include <string>

class CustomerViewController : public BaseViewController, public ConfigDelegate {
public:
    explicit CustomerViewController(std::string nibName = {}) : BaseViewController(std::move(nibName)) { }

    void viewDidLoad() override;
    void loadByConfig() override;
};
