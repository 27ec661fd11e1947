// ContentLoader: the staged, step-by-step loading of one content file, for loads that are spread
// over frames (scene loading) and for LoadContentFile. Game code uses content.h instead.
//
//   Scene& staging = world.CreateScene("Level1", -1, /*loaded*/ false);
//   ContentLoader loader(world, staging, "data/level1.json");
//   while (!loader.Step(64)) {}          // a few units of work at a time
//   if (loader.Error() || !loader.Commit()) world.UnloadSceneNow(staging);  // nothing left
//
// Staging builds the file's templates and objects at the root of the staging scene, where no
// hook runs, and its assets aside; the world sees none of it until Commit.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "host/content/content.h"

namespace duorun {

class ContentLoader {
public:
    // Reads the file at the first step, or takes `text` when given.
    ContentLoader(World& world, Scene& staging, std::string fileName,
                  std::optional<std::string> text = std::nullopt);
    ~ContentLoader();
    ContentLoader(const ContentLoader&) = delete;
    ContentLoader& operator=(const ContentLoader&) = delete;

    // Does up to `budget` units of work (reading and parsing the file; building one asset or
    // object; reading the fields of one asset or object). True once staging has finished,
    // successfully or not.
    bool Step(std::size_t budget);
    bool Finished() const;
    // Fraction of the staging work done, 0 to 1.
    float Progress() const;
    // The fault that stopped staging or commit / empty.
    const std::optional<ContentError>& Error() const;

    // After successful staging: checks the asset and template names against the world again,
    // then adds the assets to the store and moves the templates into the template scene. The
    // objects stay at the root of the staging scene. False, with Error() set and nothing
    // changed, when a name was taken in the meantime.
    bool Commit();
    const LoadedContent& Content() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace duorun
