// Shader properties: the numbers that stand for shader property names ("_BaseColor",
// "_EmissionColor", ...). Materials keep their properties under these numbers, so that code
// which writes a colour every frame looks its name up once. One table per world, kept in the
// world's storage; the well-known names below have fixed numbers in every world, further names
// get the next free number when they are first asked for.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace duorun {

class ShaderProperty {
public:
    // The numbers of the well-known names, in every world.
    static constexpr std::int32_t kColor = 0;          // "_Color"
    static constexpr std::int32_t kBaseColor = 1;      // "_BaseColor"
    static constexpr std::int32_t kEmissionColor = 2;  // "_EmissionColor"
    static constexpr std::int32_t kTopColor = 3;       // "_TopColor"
    static constexpr std::int32_t kBottomColor = 4;    // "_BottomColor"

    // The number of `name` in the current world's table, added when it is new / -1 when no
    // world is current or the name is empty.
    static std::int32_t PropertyToID(std::string_view name);
    // The name of a number / empty for a number the current world's table does not hold.
    static std::string_view NameOf(std::int32_t id);
};

// The table itself, as kept in a world's storage (world.Get<ShaderPropertyTable>()).
class ShaderPropertyTable {
public:
    ShaderPropertyTable();

    std::int32_t ToId(std::string_view name);
    std::string_view NameOf(std::int32_t id) const;

private:
    // names by number: number i is names_[i]
    std::vector<std::string> names_;
    std::map<std::string, std::int32_t, std::less<>> ids_;
};

}  // namespace duorun
