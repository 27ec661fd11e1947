/*
 * Searches and edits the tag list by linear scans that compare tags with ==, so the first match
 * wins.
 */
#include "skins/skins_tags_container.h"

#include <algorithm>

namespace duorun {

void SkinsTagsContainer::Add(const SkinTag& skinTag, bool preventAdditionOfDuplicateTags) {
    if (preventAdditionOfDuplicateTags && Contains(skinTag)) return;
    skinTags.push_back(skinTag);
}

int SkinsTagsContainer::FindIndex(const SkinTag& skinTag) const {
    for (std::size_t i = 0; i < skinTags.size(); ++i)
        if (skinTags[i] == skinTag) return static_cast<int>(i);
    // A 0 may also be a real match at position 0; Contains tells the two apart.
    return 0;
}

bool SkinsTagsContainer::Contains(const SkinTag& skinTag) const {
    return std::find(skinTags.begin(), skinTags.end(), skinTag) != skinTags.end();
}

// Erasing moves later tags down one position, so indices taken earlier from FindIndex no longer
// fit.
bool SkinsTagsContainer::Remove(const SkinTag& skinTag) {
    auto it = std::find(skinTags.begin(), skinTags.end(), skinTag);
    if (it == skinTags.end()) return false;
    skinTags.erase(it);
    return true;
}

}  // namespace duorun
