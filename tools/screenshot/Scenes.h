#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class TestDriver;
class Window;
}

namespace screenshot {

// A scene builds what the window shows; it may drive the window (tap, advance the clock) to get
// there. Screens of the application register themselves here as they are written.
using SceneBuilder = std::function<void(ui::Window& window, ui::TestDriver& driver)>;

std::map<std::string, SceneBuilder>& scenes();
void registerScene(const std::string& name, SceneBuilder builder);

// For a source file of scenes dropped into this folder: a file-level
//   static screenshot::SceneRegistrar login("login", buildLogin);
// makes the scene known before main runs.
struct SceneRegistrar {
    SceneRegistrar(const std::string& name, SceneBuilder builder) { registerScene(name, std::move(builder)); }
};
// Points the documents and settings folders at fresh ones of the scene's, removed at exit, unless
// the caller chose folders.
void useSceneFolders();
// The scene folders with the sample catalogue in the store, every module shown, the language set
// and a representative signed in.
void useSampleCatalogue(int language);
// A step run once the scene has settled, just before the picture is taken: what shows only for a
// moment (the scroll indicators' flash) is shown by it.
void beforeRender(std::function<void()> step);
// Marks the scene as not showing what it must; the command still renders it, then fails.
void sceneFailed(const std::string& why);
// What beforeRender() and sceneFailed() collected, for the command.
std::vector<std::function<void()>>& renderSteps();
std::vector<std::string>& failures();
void registerPlatformScenes();
void registerScreenScenes();

}
