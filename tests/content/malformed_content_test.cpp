// Hostile and broken content files: each gives one error line naming the file, the object
// path and the field, leaves the world as it was, and makes the program exit with code 1.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/content/asset_store.h"
#include "host/content/content.h"
#include "host/core/scene.h"
#include "host/core/world.h"
#include "support/run_command.h"

namespace duorun {
namespace {

namespace fs = std::filesystem;

// One broken file and the exact error it must give. Both strings are std::string since several
// rows are put together at run time by the helpers below; the name only labels a failure.
struct Malformed {
    const char* name;
    std::string text;
    // the error line after "broken.json: "
    std::string error;
};

// Zero or fewer times gives an empty string. Repeat("[", 3) gives "[[[", which is never closed, so
// in the rows that nest a thousand or a million deep the nesting limit has to be reported before
// the missing brackets are.
std::string Repeat(std::string_view part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += part;
    return out;
}

// An object of `components` at objects/A.
std::string WithComponents(const std::string& components) {
    // The argument is pasted into the list as it stands, so it may hold several components parted
    // by commas, as in the SecondBody row. It must be well-formed JSON itself, or the row would
    // meet the parser's error instead of the one it is after.
    return R"({"objects": [{"name": "A", "components": [)" + components + "]}]}";
}

// `levels` objects named A, each the only child of the one before.
std::string NestedChildren(int levels) {
    // One level gives {"objects": [{"name": "A", "children": [{"name": "B"}]}]}. Each level costs
    // the parser two nestings, an object and an array, so the 101 levels of the ChildrenTooDeep
    // row come to 2 + 202 + 1 = 205. That stays under the parser's limit of 256, which leaves the
    // limit on children as the one that is met.
    std::string text = R"({"objects": [)";
    for (int i = 0; i < levels; ++i) text += R"({"name": "A", "children": [)";
    text += R"({"name": "B"})";
    // Closes in the reverse order of opening: the children array, then its object, once for each
    // level.
    for (int i = 0; i < levels; ++i) text += "]}";
    return text + "]}";
}

// Both tests below walk this table, one through the loader and one through the program, so a new
// row is checked both ways. The expected text is compared whole: wording, path and numbers must
// match to the letter.
const std::vector<Malformed>& Cases() {
    // Built once, on the first call. Byte positions in the expected errors count from 1: in
    // {"objects": [} the stray brace is byte 14, and a file cut short after 25 bytes is reported
    // at 26, one past its end. The range rows lean on the largest float, about 3.4e38: 5e38 fits a
    // double but not a float, while the two nodes of SplineTooLong, at -3e38 and 3e38, each fit
    // and only the 6e38 between them does not.
    static const std::vector<Malformed> cases = {
        // The parser's faults.
        {"NumberBeyondDouble", R"({"objects": [], "x": 1e400})",
         "a number beyond the range of a double near byte 26"},
        {"IntegerBeyond64Bits",
         WithComponents(R"({"type": "Transform", "fields": {"localPosition": )"
                        R"([99999999999999999999, 0, 0]}})"),
         "a number that does not fit (whole numbers take at most 64 bits)"},
        {"ThousandNestedArrays", Repeat("[", 1000), "arrays and objects nested deeper than 256"},
        {"MillionNestedArrays", Repeat("[", 1000000), "arrays and objects nested deeper than 256"},
        {"MillionNestedObjects", Repeat(R"({"a":)", 1000000),
         "arrays and objects nested deeper than 256"},
        {"ChildrenTooDeep", NestedChildren(kMaxObjectDepth + 1),
         "objects" + Repeat("/A", kMaxObjectDepth + 1) + "[0]: objects nested deeper than 100 " +
             "levels of children"},
        {"MissingValue", R"({"objects": [})", "malformed JSON near byte 14"},
        {"CutShort", R"({"objects": [{"name": "A")", "malformed JSON near byte 26"},
        {"NotUtf8", "{\"objects\": [{\"name\": \"\xff\"}]}", "malformed JSON near byte 24"},
        {"Empty", "", "malformed JSON near byte 1"},
        // The file's shape.
        {"TopLevelArray", "[1]", "expected an object at the top level, got an array"},
        {"UnknownSection", R"({"things": []})", R"(unknown key "things")"},
        {"SectionTwice", R"({"objects": [], "objects": []})",
         R"(the key "objects" is listed twice)"},
        {"SectionNotAList", R"({"objects": {}})", R"("objects" must be an array, got an object)"},
        {"ObjectNotAnObject", R"({"objects": [3]})",
         "objects[0]: expected an object, got a number"},
        {"KeyTwice", R"({"objects": [{"name": "A", "name": "B"}]})",
         R"(objects/A: the key "name" is listed twice)"},
        {"IdTwice", R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})",
         R"(objects/B: the id "x" is used twice)"},
        {"AssetNameTaken", R"({"assets": [{"type": "Material", "name": "Base"}]})",
         R"(assets/Base: an asset named "Base" already exists)"},
        {"TemplateNameTaken", R"({"templates": [{"name": "BaseTemplate"}]})",
         R"(templates/BaseTemplate: a template named "BaseTemplate" already exists)"},
        // Components and fields.
        {"UnknownComponent", WithComponents(R"({"type": "Nope"})"),
         R"(objects/A: unknown component type "Nope")"},
        {"UnknownField", WithComponents(R"({"type": "BoxCollider", "fields": {"sise": 1}})"),
         "objects/A: BoxCollider.sise: unknown field"},
        {"FieldTwice",
         WithComponents(
             R"({"type": "BoxCollider", "fields": {"size": [1, 1, 1], "size": [2, 2, 2]}})"),
         "objects/A: BoxCollider.size: the field is listed twice"},
        {"TransformDisabled", WithComponents(R"({"type": "Transform", "enabled": false})"),
         "objects/A: Transform: a Transform cannot be disabled"},
        {"FractionForAnInteger",
         WithComponents(R"({"type": "MeshFracture", "fields": {"piecesCount": 2.5}})"),
         "objects/A: MeshFracture.piecesCount: expected an integer, got 2.5"},
        {"VectorBeyondFloat",
         WithComponents(R"({"type": "BoxCollider", "fields": {"center": [1e39, 0, 0]}})"),
         "objects/A: BoxCollider.center: 1e+39 is out of range for a float"},
        {"RotationBeyondFloat",
         WithComponents(R"({"type": "Transform", "fields": {"localRotation": [1e39, 0, 0, 1]}})"),
         "objects/A: Transform.localRotation: 1e+39 is out of range for a float"},
        {"ColourBeyondFloat",
         WithComponents(R"({"type": "Image", "fields": {"color": [0, -1e39, 0]}})"),
         "objects/A: Image.color: -1e+39 is out of range for a float"},
        {"RectangleBeyondFloat",
         WithComponents(R"({"type": "RectTransform", "fields": {"sizeDelta": [5e38, 1]}})"),
         "objects/A: RectTransform.sizeDelta: 5e+38 is out of range for a float"},
        {"UndeclaredEnumNumber",
         WithComponents(R"({"type": "Animation", "fields": {"clips": [{"wrap": 9}]}})"),
         "objects/A: Animation.clips[0].wrap: 9 is not a declared value (expected Once or Loop)"},
        {"UnknownEnumName",
         WithComponents(R"({"type": "Animation", "fields": {"clips": [{"wrap": "Bounce"}]}})"),
         R"(objects/A: Animation.clips[0].wrap: unknown name "Bounce" (expected Once or Loop))"},
        {"NegativeClipLength",
         WithComponents(
             R"({"type": "Animation", "fields": {"clips": [{}, {"name": "B", "length": -1}]}})"),
         "objects/A: Animation.clips[1].length: a clip cannot have a negative length"},
        {"NegativeBoxSize",
         WithComponents(R"({"type": "BoxCollider", "fields": {"size": [1, -0.5, 1]}})"),
         "objects/A: BoxCollider.size: a size cannot be negative"},
        {"NegativeRadius",
         WithComponents(R"({"type": "SphereCollider", "fields": {"radius": -1}})"),
         "objects/A: SphereCollider.radius: a radius cannot be negative"},
        {"SecondBoxCollider", WithComponents(R"({"type": "BoxCollider"}, {"type": "BoxCollider"})"),
         "objects/A: BoxCollider: an object can have only one BoxCollider"},
        {"SecondSphereCollider",
         WithComponents(R"({"type": "SphereCollider"}, {"type": "BoxCollider"}, )"
                        R"({"type": "SphereCollider"})"),
         "objects/A: SphereCollider: an object can have only one SphereCollider"},
        {"SecondBody", WithComponents(R"({"type": "Body"}, {"type": "Body"})"),
         "objects/A: Body: an object can have only one Body"},
        {"SplineWithoutNodes", WithComponents(R"({"type": "Spline"})"),
         "objects/A: Spline.nodes: a spline needs at least 2 nodes, got 0"},
        {"SplineWithOneNode",
         WithComponents(R"({"type": "Spline", "fields": {"nodes": [[0, 0, 0]]}})"),
         "objects/A: Spline.nodes: a spline needs at least 2 nodes, got 1"},
        {"SplineOfZeroLength",
         WithComponents(
             R"({"type": "Spline", "fields": {"nodes": [[1, 2, 3], [1, 2, 3], [1, 2, 3]]}})"),
         "objects/A: Spline.nodes: the spline has zero length"},
        {"SplineTooLong",
         WithComponents(
             R"({"type": "Spline", "fields": {"nodes": [[-3e38, 0, 0], [3e38, 0, 0]]}})"),
         "objects/A: Spline.nodes: the spline is too long to measure"},
        {"ReferenceToNothing",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [)"
         R"({"type": "SplineFollower", "fields": {"Follower": {"ref": "nope"}}}]}]}]})",
         R"(objects/A/B: SplineFollower.Follower: no object with id "nope" in this file)"},
    };
    // The static table outlives the call, so callers may hold references to its rows.
    return cases;
}

// Loaded before each broken file: what it must leave as it was.
constexpr const char* kBase = R"({
  "assets": [{"type": "Material", "name": "Base"}],
  "templates": [{"name": "BaseTemplate"}],
  "objects": [{"name": "Base", "components": [{"type": "BoxCollider"}]}]})";

// What a failed load must leave as it was.
struct WorldState {
    std::size_t liveObjects;
    // Would grow if a failed load left a scene of its own behind.
    std::size_t scenes;
    std::size_t assets;
    std::size_t templates;
    // The saved text of the scene, which can show a changed field that leaves the counts alone.
    std::string activeScene;

    // Finishes pending destruction first, so that objects only waiting to go are not taken for
    // leftovers of the load. This makes it more than a read: it acts on the world it measures. The
    // values follow the order of the fields, and as four of them share a type, a swap would
    // compile unnoticed.
    static WorldState Of(World& world) {
        world.ProcessDestroyed();
        return {world.LiveObjectCount(), world.LoadedScenes().size(),
                world.Get<AssetStore>().Count(), world.Get<AssetStore>().Templates().size(),
                SaveScene(world.ActiveScene())};
    }
    // Compares field by field, so a field added to the struct joins the check by itself.
    bool operator==(const WorldState&) const = default;
};

TEST(MalformedContent, OneErrorLineNamingFileObjectAndFieldAndTheWorldUntouched) {
    // A loop over an empty table would pass without checking a thing; this floor keeps the table
    // from shrinking unnoticed.
    ASSERT_GE(Cases().size(), 30u);
    for (const Malformed& c : Cases()) {
        // A new world for each row, so that what one row leaves behind can neither cause nor hide
        // a failure in the next.
        World world;
        // Puts Base and BaseTemplate in place; without them the AssetNameTaken and
        // TemplateNameTaken rows would have no clash to report.
        const LoadResult base = LoadContentText(world, kBase, "base.json");
        ASSERT_TRUE(base.Ok()) << base.error->ToString();
        const WorldState before = WorldState::Of(world);
        const LoadResult result = LoadContentText(world, c.text, "broken.json");
        // Ends the test if the load succeeds, because the next line reads through the error.
        ASSERT_FALSE(result.Ok()) << c.name;
        EXPECT_EQ(result.error->ToString(), "broken.json: " + c.error) << c.name;
        // A failed load must hand out no objects or assets, since the caller would take them for
        // content that is in the world.
        EXPECT_TRUE(result.content.objects.empty() && result.content.assets.empty()) << c.name;
        EXPECT_TRUE(WorldState::Of(world) == before) << c.name << ": the world changed";
    }
}

using ProgramRun = duorun::testing::CommandResult;

// Runs the program on a data folder whose level files are the base content and `level`.
ProgramRun RunOnLevel(const fs::path& dir, const std::string& level) {
    // Starts each run from an empty levels folder. The base is named a_base.json, which sorts
    // ahead of broken.json: when a name is already taken the error must point at broken.json, and
    // that needs the base loaded first. Each stream is a temporary that closes at the end of its
    // statement, so both files are complete before the program starts.
    fs::remove_all(dir / "levels");
    fs::create_directories(dir / "levels");
    { std::ofstream(dir / "levels" / "a_base.json") << kBase; }
    { std::ofstream(dir / "levels" / "broken.json", std::ios::binary) << level; }
    const std::string binary = duorun::testing::DuorunBinary();
    // The -1 cannot equal the expected exit code of 1, so without a program each row fails and
    // shows this text.
    if (binary.empty()) return {-1, "DUORUN_BINARY is not set"};
    // The assignment in front of the program's name sets the variable for this one command.
    return duorun::testing::RunCommand("DUORUN_DATA=" + dir.string() + " " + binary + " --prefs " +
                                       (dir / "prefs.json").string());
}

// The row checks are EXPECT and not ASSERT, so a failing row lets the others run and the cleanup
// at the end is still reached.
TEST(MalformedContent, TheProgramSaysWhatIsWrongInOneLineAndExitsWithOne) {
    // The process id keeps test processes that run at the same time out of each other's folders;
    // the removal below clears what an earlier process with the same id may have left.
    const fs::path dir =
        fs::temp_directory_path() / ("duorun-malformed-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The shipped data, but for the levels.
    for (const auto& entry : fs::directory_iterator(DUORUN_DATA_DIR))
        if (entry.path().filename() != "levels")
            fs::create_symlink(entry.path(), dir / entry.path().filename());
    { std::ofstream(dir / "prefs.json") << "{\"Level\": 4}"; }
    // The prefs are written once, ahead of this loop, so the check after it covers the runs of the
    // whole table.
    for (const Malformed& c : Cases()) {
        const ProgramRun run = RunOnLevel(dir, c.text);
        EXPECT_EQ(run.exitCode, 1) << c.name << "\n" << run.out;
        const std::string file = (dir / "levels" / "broken.json").string();
        // Compares the whole captured output, so an extra line or a missing newline fails too.
        EXPECT_EQ(run.out, "duorun: cannot load the game: " + file + ": " + c.error + "\n")
            << c.name;
    }
    std::ifstream prefs(dir / "prefs.json");
    const std::string stored(std::istreambuf_iterator<char>(prefs), {});
    // A run that could not load must not lose the saved level. Only this piece of the text is
    // looked for, so other content in the file does not matter.
    EXPECT_NE(stored.find("\"Level\": 4"), std::string::npos) << stored;
    // remove_all deletes a symbolic link and not what it points to, so the shipped data stays.
    fs::remove_all(dir);
}

}  // namespace
}  // namespace duorun
