#pragma once

// Stand-in until the sync screen is built.

#include "Classes/Common/BaseViewController.h"
#include "Classes/Config/ConfigDelegate.h"

#include <string>

class SyncViewController : public BaseViewController, public ConfigDelegate {
public:
    explicit SyncViewController(std::string nibName = {}) : BaseViewController(std::move(nibName)) { }

    void viewDidLoad() override;
    void loadByConfig() override { }
};
