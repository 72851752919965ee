#pragma once

#include "Platform/UI/NavigationController.h"

#include <memory>

// The window's root while a user is signed in: the shell at the bottom of its stack (bar hidden),
// full-screen screens of the modules pushed above it. It spans the whole window, status bar
// included, so that the shell can; the screens pushed above begin below the status bar.
class KalvoriaNavigationController : public ui::NavigationController {
public:
    explicit KalvoriaNavigationController(const std::shared_ptr<ui::ViewController>& root)
        : ui::NavigationController(root)
    {
        setWantsFullScreenLayout(true);
    }

    bool shouldAutorotate() const { return true; }
    unsigned supportedInterfaceOrientations() const { return 24; }
};
