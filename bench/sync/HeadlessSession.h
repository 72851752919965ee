#pragma once

#include "Classes/Shell/HeadlessScript.h"
#include "Classes/Shell/HeadlessUrlOpener.h"
#include "Classes/Shell/KalvoriaAppDelegate.h"
#include "Core/KalvoriaIdentity.h"

#include "Platform/Foundation/UrlOpener.h"
#include "Platform/UI/TestDriver.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace bench_support {

// The application headless in folders of its own under `home`, launched against the stand-in
// server at those addresses and signed in by the script (its steps up to the home screen).
struct HeadlessSession {
    std::shared_ptr<KalvoriaAppDelegate> delegate;
    std::unique_ptr<ui::TestDriver> driver;

    // NO, with the reason in `error`, when the sign-in's script did not run to its end.
    bool start(const std::filesystem::path& home, const std::string& messages, const std::string& files, const char* signIn,
        std::string& error)
    {
        KalvoriaIdentity::install();
        for (const char* folder : {"documents", "config", "cache"})
            std::filesystem::create_directories(home / folder);
        setenv("KALVORIA_DOCUMENTS_DIR", (home / "documents").c_str(), 1);
        setenv("KALVORIA_DEFAULTS_DIR", (home / "config").c_str(), 1);
        setenv("KALVORIA_CACHE_DIR", (home / "cache").c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        delegate = std::make_shared<KalvoriaAppDelegate>();
        KalvoriaAppDelegate::setShared(delegate);
        core::UrlOpener::setShared(std::make_shared<HeadlessUrlOpener>());
        driver = std::make_unique<ui::TestDriver>(delegate->window());
        // A benchmark that times the passes never waits for the workers, as a presenter does not.
        driver->setWaitsForWorkers(false);
        KalvoriaAppDelegate::LaunchOptions options;
        options.server = messages;
        options.fileServer = files;
        delegate->didFinishLaunchingWithOptions(options);
        driver->settle();
        auto script = HeadlessScript::parse(signIn, &error);
        return script && script->run(*driver, &error);
    }
};

}
