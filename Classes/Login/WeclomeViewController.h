#pragma once

// Stand-in until the welcome screen and login panel are built.

#include "Platform/UI/ViewController.h"

#include <string>

class WeclomeViewController : public ui::ViewController {
public:
    WeclomeViewController() = default;

    void viewDidLoad() override;
    // Signs the demonstration account in without a server and shows the main shell.
    void login();
};
