// SkinsTagsContainer: an ordered list of skin tags. Position 0 of a kind's container is
// reserved (skins keep no entry for it), which is why a search that finds nothing answers 0.
#pragma once

#include <cstddef>
#include <vector>

#include "skins/skin_tag.h"

namespace duorun {

class SkinsTagsContainer {
public:
    static constexpr std::size_t DEFAULT_SKIN_TAGS_CAPACITY = 32;

    SkinsTagsContainer() { skinTags.reserve(DEFAULT_SKIN_TAGS_CAPACITY); }

    // A copy of the tags, in the order they were added.
    std::vector<SkinTag> SkinTags() const { return skinTags; }
    // Appends the tag; with the flag set, nothing happens when a tag with its id is listed.
    void Add(const SkinTag& skinTag, bool preventAdditionOfDuplicateTags);
    // Position of the first tag with the same id / 0 when none has it (never -1).
    int FindIndex(const SkinTag& skinTag) const;
    bool Contains(const SkinTag& skinTag) const;
    // Removes the first tag with the same id; false when none has it.
    bool Remove(const SkinTag& skinTag);
    void Clear() { skinTags.clear(); }

    // Fields: skinTags.
    void Reflect(Fields& f) { f("skinTags", skinTags); }

private:
    std::vector<SkinTag> skinTags;
};

}  // namespace duorun
