#pragma once

#include "Classes/Catalogue/CatalogViewController.h"
#include "Classes/Common/ShellPanelHost.h"
#include "Core/KalvoriaApplication.h"
#include "tools/support/FakeApplication.h"
#include "tests/support/NotificationLog.h"

#include "tools/sample-catalogue/SampleCatalogue.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TabBarController.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

class AddToOrderController;
class DetailViewController;
class MasterViewController;

namespace catalogue_testing {

// The shell as the catalogue sees it: a tab bar controller whose tab 1 holds the catalogue,
// recording how the bar's buttons were moved. Like the application's shell it spans the window,
// status bar included, and its tabs begin below the status bar.
class FakeShell : public ui::TabBarController, public ShellPanelHost {
public:
    FakeShell() { setWantsFullScreenLayout(true); }
    void itemsMove(bool panelClosed) override { moves.push_back(panelClosed); }
    std::vector<bool> moves;
};

using testing_support::FakeApplication;

using testing_support::NotificationLog;

// Chooses the first value of every attribute that offers choices and confirms the panel.
void confirmWithFirstChoices(AddToOrderController& panel);

// A signed-in client with the sample catalogue and its thumbnails, the catalogue tab shown in a
// shell on a window, a manual clock and a work queue that runs only when drained.
class CatalogueFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Set before SetUp's end by tests that need them (call from their own SetUp).
    void useLeftPanelType(const std::string& type);
    void setUpCatalogue();
    // Runs the queued work and hands its results to the main loop, until no result queues more.
    void drainWorkers();
    void advance(double seconds) { m_driver->advance(seconds); }

    std::shared_ptr<MasterViewController> pane() const;
    std::shared_ptr<DetailViewController> grid() const;
    std::vector<int> gridIds() const;

    std::shared_ptr<core::ManualClock> m_clock;
    std::shared_ptr<core::WorkQueue> m_workers;
    std::shared_ptr<FakeApplication> m_application;
    std::shared_ptr<ui::Window> m_window;
    std::unique_ptr<ui::TestDriver> m_driver;
    std::shared_ptr<FakeShell> m_shell;
    std::shared_ptr<ui::NavigationController> m_root;
    std::shared_ptr<CatalogViewController> m_catalog;
    std::string m_clientID;
};

}
