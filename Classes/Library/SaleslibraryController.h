#pragma once

// Stand-in until the sales library tab is built.

#include "Classes/Shell/LibraryViewDelegate.h"
#include "Platform/UI/ViewController.h"

#include <string>

class SaleslibraryController : public ui::ViewController, public LibraryViewDelegate {
public:
    explicit SaleslibraryController(std::string nibName = {}) : ui::ViewController(std::move(nibName)) { }

    void viewDidLoad() override;
    void addLibraryView() override { }
    void removeLibraryView() override { }
};
