#pragma once

// The library signed in as the stand-in server's client ("Demo", account "rep1", online), its
// sample library in a fresh store, the main loop on a manual clock, a work queue that runs only
// when drained, and an application whose shared flags the tests set.

#include "Classes/Common/ShellPanelHost.h"
#include "Classes/Library/LibraryDetailController.h"
#include "Classes/Library/SaleslibraryController.h"
#include "Core/KalvoriaApplication.h"
#include "tools/support/FakeApplication.h"
#include "tests/support/NotificationLog.h"
#include "Database/Records/kalvoria_library_files_Entity.h"
#include "Network/NetBaseRst.h"
#include "Network/NetworkRecDelegate.h"
#include "tools/sample-server/SampleServer.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TabBarController.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"

#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace library_testing {

using testing_support::FakeApplication;

using testing_support::NotificationLog;

// The shell as the library sees it: a tab bar controller whose tab 4 holds the library, recording
// how the bar's buttons were moved.
class FakeShell : public ui::TabBarController, public ShellPanelHost {
public:
    void itemsMove(bool panelClosed) override { moves.push_back(panelClosed); }
    std::vector<bool> moves;
};

class Receiver : public NetworkRecDelegate {
public:
    void ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) override { replies.push_back(reply); }
    std::vector<std::shared_ptr<NetBaseRst>> replies;
};

class LibraryFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds published files (ids from 100) beside the sample library; every fourth a video.
    void addFiles(int count, int category = 1, int firstId = 100);
    void saveFile(const kalvoria_library_files_Entity& file);
    // Writes a document (its type's folder) or a cover.
    static void writeDocument(const std::string& name, int fileType, const std::string& bytes = "%PDF-1.4 document");
    static void writeCover(const std::string& name, int width = 36, int height = 48);
    static std::filesystem::path clientFolder();

    // The grid as the window's root screen, shown.
    std::shared_ptr<LibraryDetailController> showGrid();
    // The library tab selected in a shell on the window, its panels laid on the shell.
    std::shared_ptr<SaleslibraryController> showTab();
    void selectTab(int index);
    void drainWorkers();
    // Runs the loop in real time until the condition holds; the limit only guards a hung run.
    static bool pumpUntil(const std::function<bool()>& done, double limitSeconds = 60);
    // Lets replies already under way arrive.
    static void pumpBriefly();
    std::vector<sample::LoggedRequest> requests(const std::string& methodName) const;
    std::vector<std::string> outdatedIds();

    // Whether selecting a tab lands the grid's read before it returns.
    bool m_landReadsOnSelect = true;
    std::shared_ptr<core::ManualClock> m_clock;
    std::shared_ptr<core::WorkQueue> m_workers;
    std::shared_ptr<FakeApplication> m_application;
    std::shared_ptr<ui::Window> m_window;
    std::unique_ptr<ui::TestDriver> m_driver;
    std::shared_ptr<LibraryDetailController> m_grid;
    std::shared_ptr<FakeShell> m_shell;
    std::shared_ptr<SaleslibraryController> m_tab;
    sample::SampleServer m_server;
};

}
