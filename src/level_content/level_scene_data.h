// LevelSceneData: one entry of the scene loader's level list.
#pragma once

#include <cstdint>
#include <string>

namespace duorun {

class Fields;

struct LevelSceneData {
    // the scene does not enter the playable pool once the authored levels are used up
    bool NotPlayableAfterComplete = false;
    // biome number of the scene; kept for the editor, read by nothing
    std::int32_t BiomIndex = 0;
    // the scene to load and unload
    std::string SceneName;

    void Reflect(Fields& fields);
};

}  // namespace duorun
