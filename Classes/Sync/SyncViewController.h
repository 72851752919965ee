#pragma once

// Stand-in until the sync screen is built.

#include "Classes/Common/ConfigDelegate.h"
#include "Platform/UI/ViewController.h"

#include <string>

class SyncViewController : public ui::ViewController, public ConfigDelegate {
public:
    explicit SyncViewController(std::string nibName = {}) : ui::ViewController(std::move(nibName)) { }

    void viewDidLoad() override;
    void loadByConfig() override { }
};
