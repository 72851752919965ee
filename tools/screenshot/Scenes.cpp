#include "tools/screenshot/Scenes.h"

namespace screenshot {

std::map<std::string, SceneBuilder>& scenes()
{
    static std::map<std::string, SceneBuilder> all;
    return all;
}

void registerScene(const std::string& name, SceneBuilder builder)
{
    scenes()[name] = std::move(builder);
}

}
