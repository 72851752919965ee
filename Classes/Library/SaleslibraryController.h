#pragma once

// Stand-in until the sales library tab is built.

#include "Classes/Common/BaseViewController.h"
#include "Classes/Library/LibraryViewDelegate.h"

#include <string>

class SaleslibraryController : public BaseViewController, public LibraryViewDelegate {
public:
    explicit SaleslibraryController(std::string nibName = {}) : BaseViewController(std::move(nibName)) { }

    void viewDidLoad() override;
    void addLibraryView() override { }
    void removeLibraryView() override { }
};
