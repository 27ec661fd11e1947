// Content broken on purpose for the level check's tests: a copy of the shipped data whose
// Level03 has, in place of its first obstacle, a wall of both colours across the whole track,
// so that whichever way the body turns a half meets the wrong colour.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/game_session.h"

namespace duorun::testing {

// The copy's folder under the temporary folder, named after `what`; the caller removes it.
inline std::filesystem::path CopyWithBlockedLevel(const std::string& what) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("duorun-" + what + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(GameSession::DefaultDataDir(), dir, fs::copy_options::recursive);
    const fs::path file = dir / "levels" / "level_03.json";
    nlohmann::json content = nlohmann::json::parse(std::ifstream(file));
    for (nlohmann::json& child : content["templates"][0]["children"]) {
        if (child["name"] != "Obstacles") continue;
        nlohmann::json& slot = child["children"][0];
        nlohmann::json wall = slot["children"][0];
        for (nlohmann::json& component : wall["components"]) {
            if (component["type"] == "Transform") component["fields"]["localPosition"] = {0, 0, 0};
            if (component["type"] == "BoxCollider") component["fields"]["size"] = {5.0, 1.0, 0.4};
        }
        nlohmann::json other = wall;
        other["name"] = "WallOther";
        other["id"] = "wallOther";
        for (nlohmann::json& component : other["components"]) {
            if (component["type"] != "ObstacleBehaviour") continue;
            const bool green = component["fields"]["_type"] == "Green";
            component["fields"]["_type"] = green ? "Yellow" : "Green";
            component["fields"]["_fractureGeometry"] = {
                {{"ref", "wallOther"}, {"component", "MeshFracture"}}};
        }
        slot["children"] = {wall, other};
    }
    std::ofstream(file) << content.dump();
    return dir;
}

}  // namespace duorun::testing
