// Content files: scenes, templates and assets as JSON (the format is described in
// docs/content-format.md).
//
// Loading is all or nothing: the file is parsed and built into a staging area first, and only a
// complete success reaches the world. Any fault (malformed JSON, an unknown type, key or field,
// a value of the wrong type, a reference that does not resolve, a name already taken) gives one
// ContentError naming the file, the object and the field, and leaves the world as it was.
//
// Saving writes the same format; loading a saved file gives the same objects, components,
// fields and references back (a round trip). Dumps for debugging are saved text.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/asset.h"

namespace duorun {

class GameObject;
class Scene;
class World;

// Arrays and objects nest at most this deep in a content file.
inline constexpr std::size_t kMaxContentNesting = 256;
// Objects nest at most this many levels of "children" deep under a root.
inline constexpr std::size_t kMaxObjectDepth = 100;

struct ContentError {
    // the file name as given to the loader
    std::string file;
    // where in the file: "objects/Level/Track", "templates/Piece", "assets/DefaultSettings" /
    // empty for the file as a whole
    std::string objectPath;
    // the component (or asset) type and the field: "Obstacle.colorPart",
    // "LevelSystem.levels[2].SceneName" / empty when the fault is not in a field
    std::string field;
    std::string message;

    // "file: objectPath: field: message", leaving out the empty parts.
    std::string ToString() const;
};

// What a successful load added to the world, in file order.
struct LoadedContent {
    std::vector<AssetRef<Asset>> assets;
    // roots of the templates, now in the world's template scene
    std::vector<GameObject*> templates;
    // roots of the scene objects
    std::vector<GameObject*> objects;
};

struct LoadResult {
    // the fault that stopped the load / empty on success
    std::optional<ContentError> error;
    LoadedContent content;

    bool Ok() const { return !error; }
};

// Loads a content file: its assets go into the world's asset store, its templates into the
// template scene (they run no hooks), its objects to the root of `scene` (the active scene when
// null), where their creation and enable hooks run once the whole file is in place.
LoadResult LoadContentFile(World& world, const std::string& path, Scene* scene = nullptr);
// The same for text held in memory; `fileName` names it in errors.
LoadResult LoadContentText(World& world, std::string_view text, std::string_view fileName,
                           Scene* scene = nullptr);

// While one of these lives, the world keeps the parser of its last content load, with its
// buffers, for the next: for loads that come one after another (a program's files at start),
// each of which then takes no fresh memory from the system for its parse and gives none back.
// When the last one goes, the kept parser goes too; without one, every load makes its own.
class KeepContentParser {
public:
    explicit KeepContentParser(World& world);
    ~KeepContentParser();
    KeepContentParser(const KeepContentParser&) = delete;
    KeepContentParser& operator=(const KeepContentParser&) = delete;

private:
    // the world's spare parsers, shared so that either may outlive the other
    std::shared_ptr<void> hold_;
};

// What to write into one content file.
struct ContentSet {
    std::vector<const Asset*> assets;
    // roots of object trees written as templates
    std::vector<const GameObject*> templates;
    // roots of object trees written as scene objects
    std::vector<const GameObject*> objects;
};

// The content file text for `content`. References between the written objects are kept (by
// id); references to template roots that are not written go by template name; references to
// any other object are written as null. Assets are referenced by name.
std::string SaveContent(World& world, const ContentSet& content);
// One object tree, as the scene objects of a content file.
std::string SaveObjectTree(const GameObject& root);
// Every root object of a scene.
std::string SaveScene(const Scene& scene);
// Readable dumps for debugging: the saved text.
std::string DumpObject(const GameObject& object);
std::string DumpAsset(World& world, const Asset& asset);

}  // namespace duorun
