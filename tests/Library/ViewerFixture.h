/*
 * Gives the viewer tests a window, a navigation controller and replacements for the shared
 * services. The work queue is manual, so loading stands still until drain() is called, while
 * printing and URL opening go to recorders. These are installed process-wide, and a derived
 * fixture should therefore call the base SetUp first and the base TearDown last.
 */
#pragma once

#include "Core/LanguageManager.h"
#include "Platform/Foundation/UrlOpener.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/Media/PagedPDFDocument.h"
#include "Platform/Media/PagedPDFThumbCache.h"
#include "Platform/Services/PrintInteractionController.h"
#include "Platform/UI/NavigationController.h"
#include "tests/Media/MediaFixtures.h"
#include "tests/UI/UITestSupport.h"
#include "tests/support/DesktopServices.h"
#include "tests/support/RecordingUrlOpener.h"


// A window whose root is a navigation controller with its bar hidden, as after login; work runs
// when a test drains the manual work queue.
class ViewerTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        ::unsetenv("MAILER");
        LanguageManager::sharedInstance()->setCurrentLanguage(1);
        media::PagedPDFDocument::setStorageFolder(folder.path() / "PDFthumbimages");
        queue = std::make_shared<core::WorkQueue>(core::WorkQueue::Mode::Manual);
        core::WorkQueue::setShared(queue);
        printers = std::make_shared<testing_support::RecordingPrintBackend>();
        services::PrintInteractionController::setBackend(printers);
        opener = std::make_shared<core::RecordingUrlOpener>();
        core::UrlOpener::setShared(opener);
        home = std::make_shared<ui::ViewController>();
        navigation = std::make_shared<ui::NavigationController>(home);
        navigation->setNavigationBarHidden(true);
        window->setRootViewController(navigation);
        driver->settle();
    }
    // The order matters. The controllers go first and time moves on for their animations, then
    // leftover work runs while the queue and the storage folder are still in place. Only after
    // that are the cache and the shared settings cleared.
    void TearDown() override
    {
        services::PrintInteractionController::sharedPrintController()->dismissAnimated(false);
        services::PrintInteractionController::setBackend(nullptr);
        core::UrlOpener::setShared(nullptr);
        window->setRootViewController(nullptr);
        navigation.reset();
        home.reset();
        driver->advance(2);
        queue->drain();
        core::RunLoop::main().runUntilIdle();
        media::PagedPDFThumbCache::freeInstance();
        core::WorkQueue::setShared(nullptr);
        media::PagedPDFDocument::setStorageFolder({});
        UITest::TearDown();
    }
    // The queue runs before the main loop so that results which the work posts to the loop are
    // delivered in the same call.
    void drain()
    {
        queue->drain();
        core::RunLoop::main().runUntilIdle();
    }

    testing_support::TempFolder folder;
    std::shared_ptr<core::WorkQueue> queue;
    std::shared_ptr<testing_support::RecordingPrintBackend> printers;
    std::shared_ptr<core::RecordingUrlOpener> opener;
    std::shared_ptr<ui::ViewController> home;
    std::shared_ptr<ui::NavigationController> navigation;
};
