// The names under which content files set the fields of the game's types. A field that stops
// being declared, or is renamed, makes every level, scene and saved file that sets it fail to
// load ("unknown field"), and a record nobody sets silently keeps its default: the names are
// the file format, so they are pinned here, type by type, in content_fields.txt.
//
// After a deliberate change of the format, rewrite the file from the code with
//   DUORUN_WRITE_CONTENT_FIELDS=1 build/debug/test_scenarios --gtest_filter='ContentFields.*'
// and review the difference. A type missing from the file is not checked; add a line
// "TypeName:" and rewrite to pin it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/content/type_registry.h"
#include "host/core/reflect.h"
#include "host/core/world.h"

namespace duorun {
namespace {

const std::string kFile = std::string(DUORUN_SOURCE_DIR) + "/tests/scenarios/content_fields.txt";

void Describe(FieldList& list, const std::string& prefix, int depth, std::vector<std::string>& out);

// One field's path, and those of the fields of the records it holds.
void DescribeValue(const FieldType& type, void* value, const std::string& path, int depth,
                   std::vector<std::string>& out) {
    if (depth > 6) return;
    if (type.kind == FieldKind::Record && type.reflect) {
        FieldList inner;
        inner.CollectRecord(value, type);
        Describe(inner, path + ".", depth + 1, out);
    } else if (type.kind == FieldKind::Sequence && type.element &&
               type.element->kind == FieldKind::Record && type.at) {
        // A throwaway instance: a sequence is given one element to look inside.
        if (type.resize) type.resize(value, 1);
        if (type.count(value) > 0)
            DescribeValue(*type.element, type.at(value, 0), path + "[]", depth + 1, out);
    }
}

void Describe(FieldList& list, const std::string& prefix, int depth,
              std::vector<std::string>& out) {
    // Copied first: describing a record collects into lists of its own.
    const std::vector<FieldEntry> entries = list.Entries();
    for (const FieldEntry& e : entries) {
        const std::string path = prefix + std::string(e.name);
        out.push_back(path);
        DescribeValue(*e.type, e.value, path, depth, out);
    }
}

// "Type: field field.sub ..." for a registered component or asset type / empty when unknown.
std::string FieldsOf(const TypeRegistry& types, const std::string& name) {
    std::vector<std::string> fields;
    FieldList list;
    if (const ComponentTypeInfo* info = types.FindComponent(name); info && info->create) {
        std::unique_ptr<Component> c = info->create();
        list.Collect(*c);
        Describe(list, "", 0, fields);
    } else if (const AssetTypeInfo* asset = types.FindAsset(name)) {
        std::shared_ptr<Asset> a = asset->create();
        list.Collect(*a);
        Describe(list, "", 0, fields);
    } else {
        return "";
    }
    std::sort(fields.begin(), fields.end());
    std::string line = name + ":";
    for (const std::string& f : fields) line += " " + f;
    return line;
}

TEST(ContentFields, EveryPinnedTypeDeclaresTheFieldsContentSets) {
    std::ifstream in(kFile);
    ASSERT_TRUE(in) << kFile;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    in.close();

    const bool write = std::getenv("DUORUN_WRITE_CONTENT_FIELDS") != nullptr;
    World world;
    const TypeRegistry& types = world.Get<TypeRegistry>();
    std::vector<std::string> now;
    for (const std::string& line : lines) {
        if (line.empty() || line[0] == '#') {
            now.push_back(line);
            continue;
        }
        const std::string name = line.substr(0, line.find(':'));
        const std::string fields = FieldsOf(types, name);
        EXPECT_FALSE(fields.empty()) << name << " is no registered type";
        if (!write) {
            EXPECT_EQ(fields, line) << "the content fields of " << name << " changed";
        }
        now.push_back(fields.empty() ? line : fields);
    }
    if (write) {
        std::ofstream out(kFile);
        for (const std::string& line : now) out << line << "\n";
    }
}

}  // namespace
}  // namespace duorun
