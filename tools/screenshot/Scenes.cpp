/*
 * Keeps the process-wide lists that scenes fill and the command reads: builders by name, steps to
 * run before the picture and failure messages. Each list is a static inside its function, created
 * on first use, so file-level registrars can add to it before main runs, whatever order the source
 * files are initialised in.
 */
#include "tools/screenshot/Scenes.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace screenshot {

std::map<std::string, SceneBuilder>& scenes()
{
    static std::map<std::string, SceneBuilder> all;
    return all;
}

void registerScene(const std::string& name, SceneBuilder builder)
{
    // A name registered twice keeps the later builder.
    scenes()[name] = std::move(builder);
}

std::vector<std::function<void()>>& renderSteps()
{
    static std::vector<std::function<void()>> steps;
    return steps;
}

std::vector<std::string>& failures()
{
    static std::vector<std::string> all;
    return all;
}

void beforeRender(std::function<void()> step)
{
    renderSteps().push_back(std::move(step));
}

void sceneFailed(const std::string& why)
{
    failures().push_back(why);
}

void useSceneFolders()
{
    static std::filesystem::path home;
    // The first call sets this variable itself, so further calls also stop here and the exit
    // handler is registered once.
    if (std::getenv("KALVORIA_DOCUMENTS_DIR"))
        return;
    home = std::filesystem::temp_directory_path() / ("kalvoria-scenes-" + std::to_string(getpid()));
    // The lambda can capture nothing for atexit(), so it reads the static path. That path was
    // constructed before the handler was registered and is therefore destroyed after it has run.
    std::atexit([] {
        std::error_code error;
        std::filesystem::remove_all(home, error);
    });
    std::filesystem::create_directories(home / "documents");
    std::filesystem::create_directories(home / "config");
    setenv("KALVORIA_DOCUMENTS_DIR", (home / "documents").c_str(), 1);
    setenv("KALVORIA_DEFAULTS_DIR", (home / "config").c_str(), 1);
}

}
