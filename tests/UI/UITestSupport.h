/*
 * Gives the UI tests a window with a white root view and a driver that feeds it input and moves
 * its clock. A derived fixture with its own set-up has to call this one first, since it makes the
 * objects the rest builds on. A touch-logging view is here as well, which can keep touches to
 * itself or pass them on.
 */
#pragma once

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Responder.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"

#include <gtest/gtest.h>

#include <memory>

// A window on the manual clock, driven headless.
class UITest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_shared<ui::Window>();
        root = std::make_shared<ui::View>(window->bounds());
        root->setBackgroundColor(gfx::Color{1, 1, 1, 1});
        window->setRootView(root);
        driver = std::make_unique<ui::TestDriver>(window);
    }

    void TearDown() override
    {
        // The first responder is looked up without naming a window, so focus left behind here
        // could reach the next test.
        if (auto responder = ui::Responder::currentFirstResponder())
            responder->resignFirstResponder();
        // Gives the keyboard slide started by resigning, and other short animations, time to run
        // out while the window still exists.
        driver->advance(5);
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> root;
    std::unique_ptr<ui::TestDriver> driver;
};

// Records the touches a view gets.
class RecordingView : public ui::View {
public:
    using ui::View::View;
    std::vector<std::string> events;
    int lastTapCount = 0;
    // False hands touches on to the base class after logging them, which lets them go up the
    // responder chain.
    bool swallow = true;

    void touchesBegan(const ui::TouchList& t, const ui::Event& e) override
    {
        events.push_back("began");
        // Taken from the first touch of the list alone, and kept until the next touch begins.
        lastTapCount = t.front()->tapCount();
        if (!swallow)
            View::touchesBegan(t, e);
    }
    void touchesMoved(const ui::TouchList& t, const ui::Event& e) override
    {
        events.push_back("moved");
        if (!swallow)
            View::touchesMoved(t, e);
    }
    void touchesEnded(const ui::TouchList& t, const ui::Event& e) override
    {
        events.push_back("ended");
        if (!swallow)
            View::touchesEnded(t, e);
    }
    void touchesCancelled(const ui::TouchList& t, const ui::Event& e) override
    {
        events.push_back("cancelled");
        if (!swallow)
            View::touchesCancelled(t, e);
    }
};
