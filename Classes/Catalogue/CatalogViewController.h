#pragma once

// Stand-in until the catalogue tab is built.

#include "Classes/Shell/CatalogViewDelegate.h"
#include "Platform/UI/ViewController.h"

#include <string>

class CatalogViewController : public ui::ViewController, public CatalogViewDelegate {
public:
    explicit CatalogViewController(std::string nibName = {}) : ui::ViewController(std::move(nibName)) { }

    void viewDidLoad() override;
    void addCatologView() override { }
    void removeCalogView() override { }
};
