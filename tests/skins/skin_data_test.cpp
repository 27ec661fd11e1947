// Skin tags, tag containers, skins and their blend.
#include <any>
#include <string>

#include "skins/skin_record.h"
#include "skins/skins_tags_container.h"
#include "skins_fixture.h"

namespace duorun {
namespace {

using namespace skins_test;

// The hash keeps two running values, both starting at 5381. Units at even positions go to the
// first and those at odd positions to the second, each step being h * 33 ^ unit. The id is first +
// second * 1566083941 in wrapping 32-bit arithmetic.
TEST(SkinTag, IdIsTheHashOfTheName) {
    struct Case {
        const char* name;
        std::int32_t id;
    };
    // The empty name shows the wrapping: 5381 + 5381 * 1566083941 is 8427097691902, which leaves
    // 371857150 modulo 2^32. The ids are literals because stored records carry them, so a change
    // of the hash would part new tags from saved ones. The Sky row checks that the constructor and
    // ComputeId agree.
    const Case cases[] = {
        {"Text", -871204755},  // the three vectors every tag store must agree on
        {"NotSet", -1018465893},     {"", 371857150},
        {"Button", 1993771182},  // even length
        {"ButtonText", -1921034345}, {"Sky", SkinTag::ComputeId("Sky")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SkinTag::ComputeId(c.name), c.id) << c.name;
        EXPECT_EQ(SkinTag(c.name, SkinTag::SkinTagType::Color).Id(), c.id) << c.name;
    }
    // odd lengths feed the last unit to the first hash only; "A" and "AB" differ
    EXPECT_NE(SkinTag::ComputeId("A"), SkinTag::ComputeId("AB"));
    // a name is read as UTF-16 code units: "é" is one unit, not its two UTF-8 bytes
    EXPECT_EQ(SkinTag::ComputeId("\xC3\xA9"),
              static_cast<std::int32_t>(((5381u * 33u) ^ 0xE9u) + 5381u * 1566083941u));
    // past the 16-bit plane a character is two units, a surrogate pair: U+1F600 is D83D DE00
    EXPECT_EQ(SkinTag::ComputeId("\xF0\x9F\x98\x80"),
              static_cast<std::int32_t>(((5381u * 33u) ^ 0xD83Du) +
                                        ((5381u * 33u) ^ 0xDE00u) * 1566083941u));
    // a byte that starts no character is one replacement unit
    EXPECT_EQ(SkinTag::ComputeId("\x80"),
              static_cast<std::int32_t>(((5381u * 33u) ^ 0xFFFDu) + 5381u * 1566083941u));
    // three bytes are one unit too; a zero unit ends the name
    EXPECT_EQ(SkinTag::ComputeId("\xE2\x82\xAC"),
              static_cast<std::int32_t>(((5381u * 33u) ^ 0x20ACu) + 5381u * 1566083941u));
    // The explicit lengths carry the zero into the string. It stands at position 1 here and at
    // position 2 in the next line, so the end of the name is seen by both halves of the hash.
    EXPECT_EQ(SkinTag::ComputeId(std::string("A\0B", 3)), SkinTag::ComputeId("A"));
    EXPECT_EQ(SkinTag::ComputeId(std::string("AB\0C", 4)), SkinTag::ComputeId("AB"));
    // a stored id is kept as stored
    EXPECT_EQ(SkinTag("Text", 42, SkinTag::SkinTagType::Color).Id(), 42);
}

TEST(SkinTag, DisplayFormSpacesBeforeCapitals) {
    struct Case {
        const char* name;
        const char* shown;
    };
    // A space goes before a capital unless it is the first character or already follows a space,
    // which is why "Sky Top" stays as it is. Runs of capitals are split letter by letter, and a
    // digit before a capital does not stop the space.
    const Case cases[] = {
        {"ButtonText", "Button Text"},
        {"NotSet", "Not Set"},
        {"Text", "Text"},
        {"", ""},
        {"ABC", "A B C"},
        {"aZ", "a Z"},
        {"Sky Top", "Sky Top"},
        {"lowerThenUpper", "lower Then Upper"},
        {"Ground2Dark", "Ground2 Dark"},
        {"\xC3\x89t\xC3\xA9\xC3\x89t\xC3\xA9", "\xC3\x89t\xC3\xA9 \xC3\x89t\xC3\xA9"},
        // one capital and its small letter from each run of the other alphabets' blocks
        {"a\xC3\x97", "a\xC3\x97"},   // U+00D7, the sign between the capitals
        {"a\xC4\x80", "a \xC4\x80"},  // U+0100
        {"a\xC4\x81", "a\xC4\x81"},   // U+0101
        {"a\xC4\xB9", "a \xC4\xB9"},  // U+0139, where the capitals turn odd
        {"a\xC4\xBA", "a\xC4\xBA"},   // U+013A
        {"a\xC5\x8A", "a \xC5\x8A"},  // U+014A, even again
        {"a\xC5\x8B", "a\xC5\x8B"},   // U+014B
        {"a\xC5\xB8", "a \xC5\xB8"},  // U+0178
        {"a\xCE\xA3", "a \xCE\xA3"},  // U+03A3
        {"a\xCE\xAB", "a \xCE\xAB"},  // U+03AB, the last Greek capital
        {"a\xCF\x83", "a\xCF\x83"},   // U+03C3
        {"a\xD0\x94", "a \xD0\x94"},  // U+0414
        {"a\xD0\xB4", "a\xD0\xB4"},   // U+0434
        {"a\xD1\xA0", "a \xD1\xA0"},  // U+0460
        {"a\xD1\xA1", "a\xD1\xA1"},   // U+0461
    };
    // The kind plays no part in the display form, so Undefined serves for all rows.
    for (const Case& c : cases)
        EXPECT_EQ(SkinTag(c.name, SkinTag::SkinTagType::Undefined).ToString(), c.shown) << c.name;
    EXPECT_EQ(SkinTag::ButtonText.ToString(), "Button Text");
    // The tag is called NotSetSprite in code, but its name is "NotSet"; the kind is not shown.
    EXPECT_EQ(SkinTag::NotSetSprite.ToString(), "Not Set");
}

// The operators and the typed Equals look at the id alone, so the NotSet tags of different kinds
// are one tag to a lookup. Equals on std::any also compares name and kind, and is the one to use
// where the whole tag must match.
TEST(SkinTag, EqualityComparesIdsButTheUntypedEqualityAllThreeFields) {
    EXPECT_TRUE(SkinTag::NotSet == SkinTag::NotSetColor);
    EXPECT_TRUE(SkinTag::NotSetColor == SkinTag::NotSetGradient);
    EXPECT_TRUE(SkinTag::NotSetColor.Equals(SkinTag::NotSetGradient));
    EXPECT_FALSE(SkinTag::NotSetColor.Equals(std::any(SkinTag::NotSetGradient)));
    EXPECT_FALSE(SkinTag::NotSet.Equals(std::any(SkinTag::NotSetColor)));
    EXPECT_TRUE(SkinTag::NotSetColor.Equals(std::any(SkinTag::NotSetColor)));

    // This tag has the name and id of SkinTag::Text but the kind Color, so the typed and the
    // untyped comparison part here.
    const SkinTag text("Text", SkinTag::SkinTagType::Color);
    EXPECT_TRUE(text == SkinTag::Text);
    EXPECT_FALSE(text != SkinTag::Text);
    EXPECT_FALSE(text.Equals(std::any(SkinTag::Text)));
    // The hash is the id, in step with ==: tags that compare equal hash equal even when their
    // names or kinds differ.
    EXPECT_EQ(text.GetHashCode(), SkinTag::Text.Id());

    // the same id under another name: == holds, the untyped equality does not
    const SkinTag renamed("Txet", SkinTag::Text.Id(), SkinTag::SkinTagType::Undefined);
    EXPECT_TRUE(renamed == SkinTag::Text);
    EXPECT_FALSE(renamed.Equals(std::any(SkinTag::Text)));
    // A std::any that holds something other than a tag is unequal; it does not throw, even for a
    // string with the same text.
    EXPECT_FALSE(SkinTag::Text.Equals(std::any(std::string("Text"))));
    EXPECT_TRUE(SkinTag::Button != SkinTag::ButtonText);
}

TEST(SkinTag, StaticTagsAreBuiltUndefinedExceptTheKindedNotSetTags) {
    EXPECT_EQ(SkinTag::NotSetColor.GetSkinTagType(), SkinTag::SkinTagType::Color);
    EXPECT_EQ(SkinTag::NotSetGradient.GetSkinTagType(), SkinTag::SkinTagType::Gradient);
    EXPECT_EQ(SkinTag::NotSetSprite.GetSkinTagType(), SkinTag::SkinTagType::Sprite);
    // The list holds pointers so that the static tags themselves are looked at, not copies of
    // them.
    for (const SkinTag* t :
         {&SkinTag::NotSet, &SkinTag::Button, &SkinTag::ButtonText, &SkinTag::SliderBackground,
          &SkinTag::SliderFill, &SkinTag::Text, &SkinTag::SliderRace, &SkinTag::GradientBackground})
        EXPECT_EQ(t->GetSkinTagType(), SkinTag::SkinTagType::Undefined) << t->Name();
    EXPECT_EQ(SkinTag::GradientBackground.Name(), "GradientBackground");
    EXPECT_EQ(SkinTag().Name(), "NotSet");
}

TEST(SkinsTagsContainer, IndicesDuplicatesAndRemoval) {
    SkinsTagsContainer c;
    // Position 0 is kept for the NotSet tag, so a FindIndex of 0 can mean either that tag or
    // nothing found. Contains is what tells whether a tag is there.
    EXPECT_EQ(c.FindIndex(kSky), 0) << "nothing found answers the reserved position";
    EXPECT_FALSE(c.Contains(kSky));

    // The reserved tag has to go in first; a real tag at position 0 could not be told from a
    // missing one.
    c.Add(SkinTag::NotSetColor, true);
    c.Add(kTrack, true);
    c.Add(kTrack, true);
    EXPECT_EQ(c.SkinTags().size(), 2u) << "a duplicate is refused with the flag";
    // The container now holds NotSet, Track, Sky, Sky, and the positions checked below follow from
    // that.
    c.Add(kSky, false);
    c.Add(kSky, false);
    ASSERT_EQ(c.SkinTags().size(), 4u) << "and kept without it";
    EXPECT_EQ(c.FindIndex(kTrack), 1);
    EXPECT_EQ(c.FindIndex(kSky), 2) << "the first one";
    EXPECT_EQ(c.FindIndex(SkinTag("Track", SkinTag::SkinTagType::Undefined)), 1) << "by id";
    EXPECT_EQ(c.FindIndex(kObstacle), 0);

    // One Sky goes and the other moves up to position 2, so Contains still finds it.
    EXPECT_TRUE(c.Remove(kSky));
    EXPECT_EQ(c.SkinTags().size(), 3u) << "Remove takes only the first";
    EXPECT_TRUE(c.Contains(kSky));
    EXPECT_FALSE(c.Remove(kObstacle));

    // Clearing what the getter returned must not empty the container; changes have to go through
    // Add, Remove and Clear.
    std::vector<SkinTag> copy = c.SkinTags();
    copy.clear();
    EXPECT_EQ(c.SkinTags().size(), 3u) << "SkinTags is a copy";
    c.Clear();
    EXPECT_TRUE(c.SkinTags().empty());
}

TEST(Skin, NewSkinHasOneDefaultEntryPerTagFromPositionOne) {
    // The world has to exist before the skin, because the default constructor takes no argument
    // and gets its tags from the manager that is set at that moment.
    SkinsWorld w;
    const Skin skin;
    ASSERT_EQ(skin.Colors.size(), 3u);
    // The entries start with the tag at position 1 of the container, so entry i of a skin belongs
    // to tag i + 1 there and NotSet has no entry.
    EXPECT_EQ(skin.Colors[0].SkinTag, kTrack);
    EXPECT_EQ(skin.Colors[2].SkinTag, kSky);
    for (const SkinColor& e : skin.Colors) EXPECT_EQ(e.Color, Color::White());
    ASSERT_EQ(skin.Gradients.size(), 2u);
    // The pointers are compared here, not the contents. If two entries shared a gradient, a change
    // made through one would show in the other.
    EXPECT_NE(skin.Gradients[0].Gradient, skin.Gradients[1].Gradient) << "each its own";
    EXPECT_EQ(*skin.Gradients[0].Gradient, Gradient());
    ASSERT_EQ(skin.Sprites.size(), 1u);
    EXPECT_EQ(skin.Sprites[0].Sprite, nullptr);

    // a container of one tag (the reserved one) gives no entries
    auto single = std::make_shared<SkinsTagManager>();
    single->ColorSkinTagsContainer().Add(SkinTag::NotSetColor, true);
    // From here on new skins follow this manager. Its color container holds one tag and its
    // gradient container none, and both must give zero entries: a plain size - 1 on the empty one
    // would wrap round.
    w.manager->SetSkinsTagManager(single);
    EXPECT_TRUE(Skin().Colors.empty());
    EXPECT_TRUE(Skin().Gradients.empty());
}

TEST(Skin, LookupsAnswerDefaultsForMissingTagsAndSettersIgnoreThem) {
    SkinsWorld w;
    SkinRef skin = w.MakeSkin(Color::Red());
    EXPECT_EQ(skin->GetColor(kTrack), Color::Red());
    // A missing tag gives the clear color, unlike an entry that was never set, which is white; the
    // two cases can be told apart.
    EXPECT_EQ(skin->GetColor(SkinTag::Text), Color::Clear());
    // The default gradient is one object shared by all failed lookups, so a caller that writes to
    // it would change the answer for the others.
    EXPECT_EQ(skin->GetGradient(SkinTag::Text), Skin::s_defaultGradient());
    EXPECT_EQ(skin->GetGradient(kBadge), skin->GetGradient(SkinTag::NotSetGradient))
        << "the same shared default every time";
    EXPECT_EQ(skin->GetSprite(kBadge), nullptr);
    EXPECT_TRUE(skin->GetGradients(SkinTag::Text).empty());
    // The plural getters return what matches and nothing else: no default is put in for a missing
    // tag, so the list is empty.
    EXPECT_EQ(skin->GetGradients(kFog).size(), 1u);
    EXPECT_TRUE(skin->GetSprites(SkinTag::Text).empty());

    // A copy of the entries from before the call, so that a setter that touched the wrong entry
    // would be noticed too.
    const std::vector<SkinColor> before = skin->Colors;
    skin->SetColor(SkinTag::Text, Color::Green());
    ASSERT_EQ(skin->Colors.size(), before.size()) << "no entry is added";
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(skin->Colors[i].Color, before[i].Color);

    skin->SetColor(kObstacle, Color::Green());
    EXPECT_EQ(skin->GetColor(kObstacle), Color::Green());
    auto sprite = std::make_shared<Sprite>();
    skin->SetSprite(kBadge, sprite);
    EXPECT_EQ(skin->GetSprite(kBadge), sprite);
    auto ramp = Ramp(Color::Green(), Color::Red());
    skin->SetGradient(kTrail, ramp);
    EXPECT_EQ(skin->GetGradient(kTrail), ramp);
    // A null gradient may be stored. The entry stays, but the lookup answers with the shared
    // default, so callers of GetGradient need not test for null here.
    skin->SetGradient(kTrail, nullptr);
    EXPECT_EQ(skin->GetGradient(kTrail), Skin::s_defaultGradient()) << "an entry without one";

    // SkinColor is a value: SetColor changes the copy only
    SkinColor copy = skin->Colors[0];
    copy.SetColor(Color::Black());
    EXPECT_EQ(skin->Colors[0].Color, Color::Red());
}

TEST(Skin, ABlendHasAsManyEntriesAsTheShorterSkin) {
    for (std::size_t count : {1u, 2u, 3u}) {
        // There is no SkinsWorld in this test, so both skins start without entries and hold just
        // what the loop adds.
        Skin left, right;
        for (std::size_t i = 0; i < count; ++i) {
            const SkinTag tag("T" + std::to_string(i), SkinTag::SkinTagType::Color);
            left.Colors.emplace_back(tag, Color::Red());
            right.Colors.emplace_back(tag, Color::White());
            left.Gradients.emplace_back(tag, std::make_shared<Gradient>());
            right.Gradients.emplace_back(tag, std::make_shared<Gradient>());
        }
        // The right skin is one color longer than the left. With count 2 the sizes are 2 and 3,
        // and the blend must have 2 without reading past the left one.
        right.Colors.emplace_back(SkinTag("Extra", SkinTag::SkinTagType::Color), Color::White());
        const SkinRef blend = Skin::Lerp(left, right, 0.5f);
        EXPECT_EQ(blend->Colors.size(), count);
        EXPECT_EQ(blend->Gradients.size(), count);
    }
}

TEST(Skin, LerpClampsBlendsByPositionAndRebuildsGradientsWithSixKeys) {
    SkinsWorld w;
    SkinRef left = w.MakeSkin(Color(0, 0, 0, 0));
    SkinRef right = w.MakeSkin(Color(1, 0.5f, 0.25f, 1));
    auto sprite = std::make_shared<Sprite>();
    left->SetSprite(kBadge, sprite);
    right->SetSprite(kBadge, sprite);

    const SkinRef quarter = Skin::Lerp(*left, *right, 0.25f);
    // The left side is all zeros, so the result is a quarter of the right color: 0.25 * (1, 0.5,
    // 0.25, 1).
    ExpectNear({0.25f, 0.125f, 0.0625f, 0.25f}, quarter->GetColor(kObstacle), "alpha too");
    // -1 must give the same as 0, and 2 the same as 1 in the next loop. The colors are compared
    // exactly, so the ends of the range may show no rounding.
    for (float t : {-1.0f, 0.0f}) {
        const SkinRef at = Skin::Lerp(*left, *right, t);
        for (std::size_t i = 0; i < at->Colors.size(); ++i)
            EXPECT_EQ(at->Colors[i].Color, left->Colors[i].Color) << t;
    }
    for (float t : {1.0f, 2.0f}) {
        const SkinRef at = Skin::Lerp(*left, *right, t);
        for (std::size_t i = 0; i < at->Colors.size(); ++i)
            EXPECT_EQ(at->Colors[i].Color, right->Colors[i].Color) << t;
    }

    // the gradient: six colour keys at 0, 2/6, 3/6, 4/6, 5/6, 1 and two alpha keys of 1, even
    // for equal inputs
    const SkinRef same = Skin::Lerp(*right, *right, 0.5f);
    const Gradient& g = *same->GetGradient(kFog);
    // The inner times are sixths that begin at 2/6; there is no key at 1/6. A gradient with a bend
    // between two of these times loses it in the blend, since only these points are sampled.
    const float times[] = {0.0f, 2.0f / 6, 3.0f / 6, 4.0f / 6, 5.0f / 6, 1.0f};
    ASSERT_EQ(g.ColorKeys().size(), 6u);
    for (int k = 0; k < 6; ++k) {
        EXPECT_FLOAT_EQ(g.ColorKeys()[k].time, times[k]) << k;
        // Both inputs are the same skin, so the blended key must equal that skin's own gradient
        // read at the key's time.
        ExpectNear(right->GetGradient(kFog)->Evaluate(times[k]), g.ColorKeys()[k].color, "key");
    }
    ASSERT_EQ(g.AlphaKeys().size(), 2u);
    EXPECT_EQ(g.AlphaKeys()[0], GradientAlphaKey(1.0f, 0.0f));
    EXPECT_EQ(g.AlphaKeys()[1], GradientAlphaKey(1.0f, 1.0f));

    // a half-transparent gradient blends opaque
    left->SetGradient(
        kFog, std::make_shared<Gradient>(std::vector<GradientColorKey>{{Color::Red(), 0.0f}},
                                         std::vector<GradientAlphaKey>{{0.2f, 0.0f}}));
    // The input gradient has alpha 0.2 throughout, yet even at t = 0 the result reads 1: the alpha
    // keys are written fresh and not taken from the inputs.
    EXPECT_EQ(Skin::Lerp(*left, *left, 0.0f)->GetGradient(kFog)->Evaluate(0.5f).a, 1.0f);

    // sprites are not blended
    EXPECT_EQ(quarter->GetSprite(kBadge), nullptr);
    // tags come from the left skin and neither input changes
    EXPECT_EQ(quarter->Colors[0].SkinTag, left->Colors[0].SkinTag);
    EXPECT_EQ(left->GetColor(kTrack), Color(0, 0, 0, 0));
    EXPECT_EQ(right->GetSprite(kBadge), sprite);
}

TEST(Skin, LerpOfAShorterLeftSkinLeavesTheRestWhite) {
    SkinsWorld w;
    SkinRef left = w.MakeSkin(Color::Black());
    SkinRef right = w.MakeSkin(Color::Red());
    // Two colors are left against three, so positions 0 and 1 form pairs and position 2 has no
    // partner.
    left->Colors.pop_back();
    const SkinRef blend = Skin::Lerp(*left, *right, 1.0f);
    ASSERT_EQ(blend->Colors.size(), 3u);
    EXPECT_EQ(blend->Colors[0].Color, Color::Red());
    EXPECT_EQ(blend->Colors[1].Color, Color::Red());
    // Even at t = 1 the third color does not become the right skin's red. It keeps the white of a
    // new skin, because a position without a pair is not blended.
    EXPECT_EQ(blend->Colors[2].Color, Color::White());
}

// A blend written over an older one reads as a new blend, and leaves alone a gradient that
// somebody took from the older one; entries that do not pair one to one refuse it.
TEST(Skin, LerpIntoReadsAsANewLerpAndSparesAGradientHeldElsewhere) {
    SkinsWorld w;
    SkinRef left = w.MakeSkin(Color::Black());
    SkinRef right = w.MakeSkin(Color(1, 0.5f, 0.25f, 1));
    left->SetGradient(
        kFog, std::make_shared<Gradient>(std::vector<GradientColorKey>{{Color::Red(), 0.0f}},
                                         std::vector<GradientAlphaKey>{{0.2f, 0.0f}}));
    // The target starts as a blend with the sides swapped and another t, and gets a sprite below,
    // so anything LerpInto failed to overwrite would show in the comparison with a new blend.
    SkinRef out = Skin::Lerp(*right, *left, 0.9f);
    out->SetSprite(kBadge, std::make_shared<Sprite>());
    // This second owner is what matters: a gradient held by the skin alone could be reused in
    // place, but one that is held elsewhere must be replaced by a new object.
    const std::shared_ptr<Gradient> taken = out->GetGradient(kFog);
    // A copy of the contents, since the pointer alone would not show whether the gradient was
    // written over.
    const Gradient before = *taken;
    ASSERT_TRUE(Skin::LerpInto(*out, *left, *right, 0.25f));
    const SkinRef fresh = Skin::Lerp(*left, *right, 0.25f);
    // Comparing the written records covers tags, colors, gradients and sprites in one go.
    EXPECT_EQ(SkinRecord::Write(*out), SkinRecord::Write(*fresh));
    EXPECT_EQ(*taken, before) << "the gradient someone holds is not written over";
    EXPECT_NE(out->GetGradient(kFog), taken);
    EXPECT_EQ(out->GetSprite(kBadge), nullptr);

    // The left skin now has two colors while the right skin and the target have three.
    left->Colors.pop_back();
    const std::string kept = SkinRecord::Write(*out);
    // A refusal is reported by the return value and must come before the first write, so the
    // target still reads as it did. The caller can then fall back on Lerp.
    EXPECT_FALSE(Skin::LerpInto(*out, *left, *right, 0.5f));
    EXPECT_EQ(SkinRecord::Write(*out), kept);
}

TEST(Skin, UpdateSkinFollowsTheTagManagerAndKeepsRemainingValues) {
    SkinsWorld w;
    SkinRef skin = w.MakeSkin(Color::Red());
    // Sky gets a color of its own so that matching by tag can be told from matching by position: a
    // copy by position would leave entry 1 red.
    skin->SetColor(kSky, Color::Green());
    auto fog = skin->GetGradient(kFog);
    // A second manager with the same tags is changed, and UpdateSkin is given it directly; the
    // world's own manager stays as it was.
    AssetRef<SkinsTagManager> tags = MakeTagManager();
    tags->ColorSkinTagsContainer().Remove(kTrack);
    const SkinTag water("Water", SkinTag::SkinTagType::Color);
    tags->ColorSkinTagsContainer().Add(water, true);
    tags->GradientSkinTagsContainer().Remove(kTrail);
    skin->UpdateSkin(*tags);

    // Track, Obstacle, Sky became Obstacle, Sky, Water: the order is that of the container, the
    // two remaining tags bring their values along, and the new one starts white.
    ASSERT_EQ(skin->Colors.size(), 3u);
    EXPECT_EQ(skin->Colors[0].SkinTag, kObstacle);
    EXPECT_EQ(skin->Colors[0].Color, Color::Red());
    EXPECT_EQ(skin->Colors[1].Color, Color::Green());
    EXPECT_EQ(skin->Colors[2].SkinTag, water);
    EXPECT_EQ(skin->Colors[2].Color, Color::White());
    ASSERT_EQ(skin->Gradients.size(), 1u);
    // The pointer is compared, so whoever holds this gradient still shares it with the skin after
    // the update.
    EXPECT_EQ(skin->GetGradient(kFog), fog) << "the same gradient object is kept";
    EXPECT_EQ(skin->Sprites.size(), 1u);
}

}  // namespace
}  // namespace duorun
