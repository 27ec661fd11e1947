// Skins in the preferences store: keys, counts, round trips and records that do not read.
#include <limits>
#include <string>

#include "host/content/asset_store.h"
#include "host/core/log.h"
#include "host/core/preferences.h"
#include "skins/skin_record.h"
#include "skins/skins_serialize_manager.h"
#include "skins_fixture.h"

namespace duorun {
namespace {

using namespace skins_test;

// A skins world with a captured log and a serializer component, so that a test can look at the
// stored keys, the loaded skins and the logged messages together.
struct Store : SkinsWorld {
    Store() {
        // The member initialisers below run before this body, so the sink already exists here.
        world.GetLog().SetSink(log);
        serializer = &world.CreateObject("Serializer").AddComponent<SkinsSerializeManager>();
    }
    // Asked of the world on each call and not kept, because a test may put another store in place
    // with SetPreferences.
    PreferencesStore& prefs() { return world.Prefs(); }

    // Shared with the world's log, so the test can read the entries while the log goes on writing
    // them.
    std::shared_ptr<CapturingLogSink> log = std::make_shared<CapturingLogSink>();
    // Points to a component of an object in the world and does not own it.
    SkinsSerializeManager* serializer = nullptr;
};

// Counts flushes; what the serializer writes lands in memory.
class CountingPreferences final : public PreferencesStore {
public:
    void Flush() override { ++flushes; }
    int flushes = 0;
};

TEST(SkinPersistence, KeysOfTheTwoSets) {
    // A key is the prefix, a space and the position; the default set puts "Default" in front.
    // These strings are the stored format, so changing one would leave existing saves unfound.
    EXPECT_EQ(SkinsSerializeManager::GetSkinKey(0, false), "Skin 0");
    EXPECT_EQ(SkinsSerializeManager::GetSkinKey(12, true), "DefaultSkin 12");
    EXPECT_EQ(SkinsSerializeManager::GetSerializedSkinsCountKey(false), "SkinCount");
    EXPECT_EQ(SkinsSerializeManager::GetSerializedSkinsCountKey(true), "DefaultSkinCount");
    EXPECT_STREQ(SkinsSerializeManager::SKINS_PREFIX_KEY, "Skin");
}

TEST(SkinPersistence, SaveWritesEveryRecordAndTheCountThenFlushes) {
    Store s;
    auto prefs = std::make_unique<CountingPreferences>();
    // Taken before the unique_ptr is moved into the world; the pointer stays good for as long as
    // the world keeps this store.
    CountingPreferences* counting = prefs.get();
    s.world.SetPreferences(std::move(prefs));
    s.manager->SkinsList() = {s.MakeSkin(Color::Red()), s.MakeSkin(Color::Green()),
                              s.MakeSkin(Color::Yellow())};
    s.serializer->SaveCurrentSkins();
    // The count is what a load goes by; the records alone do not say how many belong to the set.
    EXPECT_EQ(s.prefs().GetInt("SkinCount"), 3);
    for (const char* key : {"Skin 0", "Skin 1", "Skin 2"})
        EXPECT_TRUE(s.prefs().HasKey(key)) << key;
    EXPECT_FALSE(s.prefs().HasKey("Skin 3"));
    // One flush for the whole save, not one per record.
    EXPECT_EQ(counting->flushes, 1);
    EXPECT_EQ(s.prefs().GetString("Skin 0"), SkinRecord::Write(*s.manager->Skins()[0]));
}

TEST(SkinPersistence, RecordsReadBackUnchanged) {
    Store s;
    auto star = std::make_shared<Sprite>();
    star->SetName("Star");
    // The record holds just the sprite's name, so the sprite must be registered under it before
    // the load can find it.
    s.world.Get<AssetStore>().Add(star);
    SkinRef skin = s.MakeSkin(Color(0.1f, 0.2f, 0.3f, 0.4f));
    // Values that a text form loses easily: a third needs all its digits, NaN has no plain JSON
    // number, minus zero has a sign to keep and 1e-8 is very small.
    skin->SetColor(kSky, Color(1.0f / 3.0f, std::nanf(""), -0.0f, 1e-8f));
    skin->SetGradient(kTrail,
                      std::make_shared<Gradient>(
                          std::vector<GradientColorKey>{{Color(0.7f, 0.1f, 0.9f), 0.25f}},
                          std::vector<GradientAlphaKey>{{0.5f, 0.75f}}, GradientMode::Fixed));
    skin->SetSprite(kBadge, star);
    s.manager->SkinsList() = {skin};
    s.serializer->SaveCurrentSkins();

    // The argument chooses the custom set, the one SaveCurrentSkins has just written.
    s.serializer->LoadSkins(false);
    ASSERT_EQ(s.manager->Skins().size(), 1u);
    const Skin& back = *s.manager->Skins()[0];
    // A loaded skin is named after its key in the store.
    EXPECT_EQ(back.Name(), "Skin 0");
    ASSERT_EQ(back.Colors.size(), skin->Colors.size());
    for (std::size_t i = 0; i < back.Colors.size(); ++i) {
        // The untyped equality is used because it compares name, id and kind; == would pass on the
        // id alone.
        EXPECT_TRUE(back.Colors[i].SkinTag.Equals(std::any(skin->Colors[i].SkinTag)));
        const Color a = back.Colors[i].Color, b = skin->Colors[i].Color;
        // NaN is not equal to itself, so it needs a test of its own. The sign of zero escapes ==
        // and is checked after the loop.
        for (auto [x, y] : {std::pair{a.r, b.r}, {a.g, b.g}, {a.b, b.b}, {a.a, b.a}})
            EXPECT_TRUE(x == y || (std::isnan(x) && std::isnan(y))) << x << " " << y;
    }
    EXPECT_TRUE(std::signbit(back.GetColor(kSky).b)) << "-0 stays -0";
    ASSERT_EQ(back.Gradients.size(), 2u);
    EXPECT_EQ(*back.GetGradient(kFog), *skin->GetGradient(kFog));
    EXPECT_EQ(*back.GetGradient(kTrail), *skin->GetGradient(kTrail));
    EXPECT_EQ(back.GetSprite(kBadge), star) << "a sprite goes by its asset name";
    EXPECT_EQ(SkinRecord::Write(back), SkinRecord::Write(*skin));
    EXPECT_TRUE(s.log->Contains(LogLevel::Info, "Trying to load 1 skins"));
}

TEST(SkinPersistence, AStoredIdIsKeptWhenTheNameWasEditedByHand) {
    Store s;
    s.manager->SkinsList() = {s.MakeSkin(Color::Red())};
    s.serializer->SaveCurrentSkins();
    std::string record = s.prefs().GetString("Skin 0");
    // The first match lies in the first color entry. The search includes the quotes, which makes 7
    // characters to replace.
    const std::size_t at = record.find("\"Track\"");
    ASSERT_NE(at, std::string::npos);
    record.replace(at, 7, "\"Road\"");
    s.prefs().SetString("Skin 0", record);
    s.serializer->LoadSkins(false);
    const Skin& back = *s.manager->Skins()[0];
    EXPECT_EQ(back.Colors[0].SkinTag.Name(), "Road");
    // The id is read from the record and not computed again from "Road", so an edited name does
    // not cut the entry off from lookups.
    EXPECT_EQ(back.Colors[0].SkinTag.Id(), kTrack.Id());
    EXPECT_EQ(back.GetColor(kTrack), Color::Red()) << "found by the stored id";
}

TEST(SkinPersistence, StoredIdsAtTheEndsOfTheirRangeReadBack) {
    // 2147483647 and -2147483648 must pass, so a range check on the id has to include both ends.
    for (const std::int32_t id :
         {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()}) {
        SCOPED_TRACE(id);
        Store s;
        s.manager->SkinsList() = {s.MakeSkin(Color::Red())};
        s.serializer->SaveCurrentSkins();
        std::string record = s.prefs().GetString("Skin 0");
        // The id stands in the record as decimal text, so its own digits serve to find it, and
        // their length tells how much to replace.
        const std::string stored = std::to_string(kTrack.Id());
        const std::size_t at = record.find(stored);
        ASSERT_NE(at, std::string::npos);
        record.replace(at, stored.size(), std::to_string(id));
        s.prefs().SetString("Skin 0", record);
        s.serializer->LoadSkins(false);
        ASSERT_EQ(s.manager->Skins().size(), 1u);
        const Skin& back = *s.manager->Skins()[0];
        EXPECT_EQ(back.Colors[0].SkinTag.Id(), id);
        EXPECT_EQ(back.Colors[0].Color, Color::Red());
    }
}

TEST(SkinPersistence, BrokenRecordsLeaveTheirSkinAsCreatedAndTheOthersLoad) {
    Store s;
    auto ok = [&](const Color& c) { return SkinRecord::Write(*s.MakeSkin(c)); };
    std::string wrongType = ok(Color::Red());
    // Red is written as 1.0, so the first match is the r of the first color. The text stays valid
    // JSON and the fault is one of type.
    wrongType.replace(wrongType.find("\"r\":1.0"), 7, "\"r\":\"red\"");
    std::string idTooLarge = ok(Color::Red());
    // The old number becomes the value of an extra key "x", which keeps the JSON well formed.
    // 9999999999 is above 2147483647, the largest id that fits.
    idTooLarge.replace(idTooLarge.find("\"id\":"), 5, "\"id\":9999999999,\"x\":");
    struct Case {
        std::string record;
        const char* fault;  // a part of the logged error
    };
    // The faults come from different stages: the text, the outer shape, a field's type or range, a
    // missing field and a sprite name that is not found. Where a field is to blame, the error
    // gives its path. 1e300 fits a double but not a float.
    const Case broken[] = {
        {"{not json", "not JSON"},
        {"[1, 2]", "expected an object"},
        {wrongType, "Colors[0].Color.r: expected a number, got a string"},
        {idTooLarge, "Colors[0].SkinTag.id: out of the range of a 32-bit integer"},
        {R"({"Colors": 5})", "Colors: expected an array"},
        {R"({"Colors": [{"SkinTag": {"name": "Track", "id": 1, "skinTagType": 1}}]})",
         "Colors[0].Color: missing"},
        {R"({"Sprites": [{"SkinTag": {"name": "B", "id": 1, "skinTagType": 3}, "Sprite": "Nope"}]})",
         "no sprite named \"Nope\""},
        {R"({"Colors": [{"SkinTag": {"name": "T", "id": 1, "skinTagType": 1},
             "Color": {"r": 1e300, "g": 0, "b": 0, "a": 1}}]})",
         "out of the range of a float"},
    };
    // One more than the broken records; the last position holds a good one, to show that loading
    // goes on after the failures.
    const int count = static_cast<int>(std::size(broken)) + 1;
    for (int i = 0; i < count - 1; ++i)
        s.prefs().SetString("Skin " + std::to_string(i), broken[i].record);
    s.prefs().SetString("Skin " + std::to_string(count - 1), ok(Color::Green()));
    s.prefs().SetInt("SkinCount", count);

    s.serializer->TryToLoadCustomSkins();
    ASSERT_EQ(s.manager->Skins().size(), static_cast<std::size_t>(count));
    // Built from the same tags as the loaded skins, so it is what a skin looks like when nothing
    // of its record was taken over.
    const Skin fresh;
    for (int i = 0; i < count - 1; ++i) {
        const Skin& skin = *s.manager->Skins()[static_cast<std::size_t>(i)];
        // A record that fails late must not leave the part read before it in the skin: wrongType
        // breaks at its first color and still gives a complete default skin.
        EXPECT_EQ(SkinRecord::Write(skin), SkinRecord::Write(fresh)) << "record " << i;
        EXPECT_EQ(skin.Name(), "Skin " + std::to_string(i));
        // The closing quote belongs to the search text, so that "Skin 1" could not match a longer
        // number.
        const std::string key = "\"Skin " + std::to_string(i) + "\"";
        bool logged = false;
        for (const auto& e : s.log->entries)
            logged |= e.level == LogLevel::Error && e.message.find(key) != std::string::npos &&
                      e.message.find(broken[i].fault) != std::string::npos;
        EXPECT_TRUE(logged) << "record " << i << ": " << broken[i].fault;
    }
    EXPECT_EQ(s.log->Count(LogLevel::Error), count - 1) << "one error per broken record";
    EXPECT_EQ(s.manager->Skins().back()->GetColor(kTrack), Color::Green());
}

TEST(SkinPersistence, AMissingRecordGivesAFreshSkinAndAHugeCountIsCapped) {
    Store s;
    // A count without any records. Each position still gets a skin with its default entries, and
    // since nothing was there to misread, no error is logged.
    s.prefs().SetInt("SkinCount", 2);
    s.serializer->LoadSkins(false);
    ASSERT_EQ(s.manager->Skins().size(), 2u);
    EXPECT_EQ(s.manager->Skins()[1]->Colors.size(), 3u);
    EXPECT_EQ(s.log->Count(LogLevel::Error), 0);

    s.prefs().SetInt("SkinCount", 2000000000);
    s.serializer->LoadSkins(false);
    EXPECT_EQ(s.manager->Skins().size(),
              static_cast<std::size_t>(SkinsSerializeManager::kMaxLoadedSkins));
    // The message gives the stored count, while the list stops at the cap. Cutting it down costs
    // one error in all, not one per skin left out.
    EXPECT_TRUE(s.log->Contains(LogLevel::Info, "Trying to load 2000000000 skins"));
    EXPECT_EQ(s.log->Count(LogLevel::Error), 1);

    // A negative count loads nothing, and the skins of the previous load are gone as well.
    s.prefs().SetInt("SkinCount", -3);
    s.serializer->LoadSkins(false);
    EXPECT_TRUE(s.manager->Skins().empty());
}

TEST(SkinPersistence, DefaultSetIsWrittenOnceAndResetsReadIt) {
    Store s;
    s.manager->SkinsList() = {s.MakeSkin(Color::Red()), s.MakeSkin(Color::Green())};
    s.serializer->TryToSerializeDefaultSkins();
    EXPECT_EQ(s.prefs().GetInt("DefaultSkinCount"), 2);
    const std::string first = s.prefs().GetString("DefaultSkin 0");

    // Another list is in place for the second call, so a repeated write would change both the
    // count and the first record.
    s.manager->SkinsList() = {s.MakeSkin(Color::Black())};
    s.serializer->TryToSerializeDefaultSkins();
    EXPECT_EQ(s.prefs().GetInt("DefaultSkinCount"), 2) << "written once";
    EXPECT_EQ(s.prefs().GetString("DefaultSkin 0"), first);

    // Reads "DefaultSkin 0" into position 0 of the list, but the skin is named after the custom
    // key, as if loaded from there.
    s.serializer->ResetSkin(0);
    EXPECT_EQ(s.manager->Skins()[0]->GetColor(kTrack), Color::Red());
    EXPECT_EQ(s.manager->Skins()[0]->Name(), "Skin 0");
    s.serializer->ResetSkin(5);  // outside the list: nothing
    EXPECT_EQ(s.manager->Skins().size(), 1u);

    // A count left from an earlier save, to show that the reset clears it.
    s.prefs().SetInt("SkinCount", 7);
    s.serializer->ResetSkins();
    // The whole default set is loaded again, so the list grows from one skin to two.
    ASSERT_EQ(s.manager->Skins().size(), 2u);
    EXPECT_EQ(s.manager->Skins()[1]->GetColor(kTrack), Color::Green());
    // With -1 as the fallback, a stored 0 can be told from a missing key.
    EXPECT_EQ(s.prefs().GetInt("SkinCount", -1), 0);
    EXPECT_TRUE(s.serializer->AreSkinsSet(true));
    // A stored count of 0 means that no custom set is there, though its key exists.
    EXPECT_FALSE(s.serializer->AreSkinsSet(false));
}

TEST(SkinPersistence, ResetWithoutADefaultSetEmptiesTheList) {
    Store s;
    s.manager->SkinsList() = {s.MakeSkin(Color::Red())};
    // No default set was ever written, so the load finds a count of 0 and leaves the list empty
    // instead of keeping the red skin.
    s.serializer->ResetSkins();
    EXPECT_TRUE(s.manager->Skins().empty());
    EXPECT_TRUE(s.log->Contains(LogLevel::Info, "Trying to load 0 skins"));
    EXPECT_EQ(s.prefs().GetInt("SkinCount", -1), 0);
    // and an empty custom set is not loaded
    s.manager->SkinsList() = {s.MakeSkin(Color::Red())};
    // With a count of 0 this leaves the list alone, where LoadSkins would have emptied it.
    s.serializer->TryToLoadCustomSkins();
    EXPECT_EQ(s.manager->Skins().size(), 1u);
}

TEST(SkinPersistence, ASmallerSaveLeavesOlderRecordsUnreachable) {
    Store s;
    std::vector<SkinRef> five;
    // The red channel runs from 0 to 0.4 in steps of 0.1, so each skin can be told by its color.
    for (int i = 0; i < 5; ++i) five.push_back(s.MakeSkin(Color(0.1f * i, 0, 0, 1)));
    s.manager->SkinsList() = five;
    s.serializer->SaveCurrentSkins();
    s.manager->SkinsList() = {five[3], five[4]};
    s.serializer->SaveCurrentSkins();
    // Saving two skins overwrites records 0 and 1 and lowers the count to 2. Records 2 to 4 stay
    // in the store, so a key being there does not mean that it belongs to the set.
    for (int i = 2; i < 5; ++i) EXPECT_TRUE(s.prefs().HasKey("Skin " + std::to_string(i)));
    s.serializer->LoadSkins(false);
    ASSERT_EQ(s.manager->Skins().size(), 2u);
    // "Skin 1" now holds the fifth skin, with red at 0.4 and not the 0.1 of the first save.
    EXPECT_EQ(s.manager->Skins()[1]->GetColor(kTrack), five[4]->GetColor(kTrack));
}

}  // namespace
}  // namespace duorun
