// Skin setters: which modules they attach, what each module writes, following the manager,
// levels, groups, the fog and the extension operations.
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "host/render/camera.h"
#include "host/render/light.h"
#include "host/render/material.h"
#include "host/render/mesh_renderer.h"
#include "host/render/particle_system.h"
#include "host/render/particle_system_renderer.h"
#include "host/render/render_settings.h"
#include "host/render/shader_property.h"
#include "host/render/sprite_renderer.h"
#include "host/render/trail_renderer.h"
#include "host/ui/image.h"
#include "host/ui/text_label.h"
#include "level_content/level_info.h"
#include "skins/camera_extensions.h"
#include "skins/graphic_extensions.h"
#include "skins/renderer_extensions.h"
#include "skins/skin_color_setter_fog_behaviour.h"
#include "skins/skin_setter.h"
#include "skins/skin_setter_group_graphic.h"
#include "skins/skin_setter_module_mesh_renderer.h"
#include "skins/sprite_renderer_extensions.h"
#include "skins/text_label_extensions.h"
#include "skins/trail_renderer_extensions.h"
#include "skins_fixture.h"

namespace duorun {
namespace {

using namespace skins_test;

// Skins S0 (red), S1 (green), S2 (blue) with distinct colours per tag, S0 active.
struct Themed : SkinsWorld {
    // Every skin is named from the list size before it is pushed, which gives S0, S1 and S2. Tests
    // rely on kTrack and kObstacle showing the plain colour passed to MakeSkin, such as red for
    // S0.
    Themed() {
        for (const Color& c : {Color::Red(), Color::Green(), Color(0, 0, 1, 1)}) {
            SkinRef s = MakeSkin(c, ("S" + std::to_string(skins.size())).c_str());
            // Halving the channels keeps kSky apart from the plain colour: for S0 it is (0.5, 0,
            // 0, 1) against red (1, 0, 0, 1). A module that read the wrong tag would then fail its
            // comparison.
            s->SetColor(kSky, Color(c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, 1));
            s->SetGradient(kTrail, Ramp(c, Color::White()));
            auto sprite = std::make_shared<Sprite>();
            sprite->SetName("Badge" + std::to_string(skins.size()));
            s->SetSprite(kBadge, sprite);
            skins.push_back(s);
        }
        // The manager needs its list before the step below, since that step makes the first skin
        // active. Both lists refer to the same skin objects, so a test that edits t.skins[0]
        // changes what the setters read.
        manager->SkinsList() = skins;
        world.Step(0.1f);  // start-up: S0 is active
    }
    GameObject& Make(const std::string& name) { return world.CreateObject(name); }

    // The index matches both the digit in the skin's name and its place in the manager's list, so
    // skins[0] is the active one until a test calls ChangeSkin.
    std::vector<SkinRef> skins;
};

// Lists the dynamic type of each attached module in the setter's own order, so a comparison with
// an expected list checks order as well as content.
std::vector<const std::type_info*> ModuleTypes(const SkinSetter& setter) {
    std::vector<const std::type_info*> types;
    // typeid is applied to the dereferenced pointer, which yields the derived class; applied to
    // the pointer itself it would give the same pointer type for each entry.
    for (SkinSetterModuleBase* m : setter.SkinSetterModules()) types.push_back(&typeid(*m));
    return types;
}

// Modules are chosen at the moment the setter is added, so build has to run first: a component or
// material that came later would not be reflected in the list. No world step is needed before the
// check.
TEST(SkinSetter, AttachesOneModulePerKindTheObjectCarries) {
    Themed t;
    auto gradientMaterial = std::make_shared<Material>();
    // The shader name is what tells the two sprite cases apart: a sprite using this shader gets
    // the gradient module in front of the usual sprite module, while a plain or absent material
    // gives the sprite module alone.
    gradientMaterial->SetShader("Shader Graphs/Gradient");
    auto plainMaterial = std::make_shared<Material>();
    struct Case {
        const char* what;
        std::function<void(GameObject&)> build;
        std::vector<const std::type_info*> modules;
    };
    // Two rows mark the limits of the search. An object with no matching component falls back to
    // the material module, and an Image on a child does not add a graphic module to the parent's
    // setter.
    const Case cases[] = {
        {"camera",
         [](GameObject& o) { o.AddComponent<Camera>(); },
         {&typeid(SkinSetterModuleCamera)}},
        {"image",
         [](GameObject& o) { o.AddComponent<Image>(); },
         {&typeid(SkinSetterModuleGraphic)}},
        {"light", [](GameObject& o) { o.AddComponent<Light>(); }, {&typeid(SkinSetterModuleLight)}},
        {"particles and their renderer",
         [](GameObject& o) {
             o.AddComponent<ParticleSystem>();
             o.AddComponent<ParticleSystemRenderer>();
         },
         {&typeid(SkinSetterModuleParticleSystem), &typeid(SkinSetterModuleRenderer)}},
        {"mesh",
         [](GameObject& o) { o.AddComponent<MeshRenderer>(); },
         {&typeid(SkinSetterModuleRenderer)}},
        {"sprite with a plain material",
         [&](GameObject& o) { o.AddComponent<SpriteRenderer>().SetSharedMaterial(plainMaterial); },
         {&typeid(SkinSetterModuleSpriteRenderer)}},
        {"sprite without material",
         [](GameObject& o) { o.AddComponent<SpriteRenderer>(); },
         {&typeid(SkinSetterModuleSpriteRenderer)}},
        {"sprite with the gradient shader",
         [&](GameObject& o) {
             // The material is assigned inside build, before the setter exists, because the choice
             // of the gradient module depends on the shader found at that point.
             o.AddComponent<SpriteRenderer>().SetSharedMaterial(gradientMaterial);
         },
         {&typeid(SkinSetterModuleSpriteGradient), &typeid(SkinSetterModuleSpriteRenderer)}},
        {"text label",
         [](GameObject& o) { o.AddComponent<TextLabel>(); },
         {&typeid(SkinSetterModuleGraphic), &typeid(SkinSetterModuleTextLabel)}},
        {"trail",
         [](GameObject& o) { o.AddComponent<TrailRenderer>(); },
         {&typeid(SkinSetterModuleRenderer), &typeid(SkinSetterModuleTrailRenderer)}},
        {"nothing", [](GameObject&) {}, {&typeid(SkinSetterModuleMaterial)}},
        {"camera with a UI child",
         [](GameObject& o) {
             o.AddComponent<Camera>();
             o.CreateChild("Label").AddComponent<Image>();
         },
         {&typeid(SkinSetterModuleCamera)}},
    };
    for (const Case& c : cases) {
        GameObject& o = t.Make(c.what);
        c.build(o);
        const SkinSetter& setter = o.AddComponent<SkinSetter>();
        // Vector equality needs the same length and the same order, so a surplus module or two
        // swapped ones fail just as a missing one does.
        EXPECT_EQ(ModuleTypes(setter), c.modules) << c.what;
    }
}

// Each block adds the target component, then the setter, then writes a tag and reads the target
// with no step in between. This works because writing a tag applies the active skin, S0,
// immediately.
TEST(SkinSetter, EachModuleWritesItsTarget) {
    Themed t;
    const Skin& red = *t.skins[0];

    GameObject& cam = t.Make("Camera");
    Camera& camera = cam.AddComponent<Camera>();
    cam.AddComponent<SkinSetter>().SkinSetterModuleCamera().SetBackgroundColorType(kSky);
    EXPECT_EQ(camera.BackgroundColor(), red.GetColor(kSky)) << "a written tag shows at once";

    GameObject& img = t.Make("Image");
    Image& image = img.AddComponent<Image>();
    img.AddComponent<SkinSetter>().SkinSetterModuleGraphic().SetColorType(kTrack);
    EXPECT_EQ(image.GetColor(), Color::Red());

    GameObject& sun = t.Make("Light");
    Light& light = sun.AddComponent<Light>();
    sun.AddComponent<SkinSetter>().SkinSetterModuleLight().SetColorType(kSky);
    EXPECT_EQ(light.GetColor(), red.GetColor(kSky));

    // the material module writes both colours, unchecked: a not-set tag writes (0, 0, 0, 0)
    auto shared = std::make_shared<Material>();
    // Emission starts white so that a write can be told from no write: when the base tag is set,
    // the unset emission tag overwrites white with (0, 0, 0, 0).
    shared->SetColor(ShaderProperty::kEmissionColor, Color::White());
    GameObject& holder = t.Make("Material");
    SkinSetter& materialSetter = holder.AddComponent<SkinSetter>();
    // The holder has no renderer to take a material from, so the target is given by hand. It comes
    // before the tag because setting the tag writes at once.
    materialSetter.SkinSetterModuleMaterial().SetTarget(shared);
    materialSetter.SkinSetterModuleMaterial().SetBaseColorType(kObstacle);
    EXPECT_EQ(shared->GetColor("_BaseColor"), Color::Red());
    EXPECT_EQ(shared->GetColor("_EmissionColor"), Color::Clear());

    // the renderer module writes only set tags, into the renderer's own copy
    auto trackMaterial = std::make_shared<Material>();
    // Yellow is the counterpart of the white above: here the emission tag is also unset, but this
    // module skips it, so yellow must survive in the renderer's copy.
    trackMaterial->SetColor(ShaderProperty::kEmissionColor, Color::Yellow());
    GameObject& mesh = t.Make("Mesh");
    MeshRenderer& renderer = mesh.AddComponent<MeshRenderer>();
    renderer.SetSharedMaterial(trackMaterial);
    mesh.AddComponent<SkinSetter>().SkinSetterModuleRenderer().SetBaseColorType(kTrack);
    EXPECT_EQ(renderer.GetMaterial()->GetColor("_BaseColor"), Color::Red());
    EXPECT_EQ(renderer.GetMaterial()->GetColor("_EmissionColor"), Color::Yellow());
    EXPECT_FALSE(trackMaterial->HasColor(ShaderProperty::kBaseColor)) << "shared one untouched";

    GameObject& sparks = t.Make("Particles");
    ParticleSystem& particles = sparks.AddComponent<ParticleSystem>();
    auto& pm = sparks.AddComponent<SkinSetter>().SkinSetterModuleParticleSystem();
    pm.SetStartColorType(kObstacle);
    EXPECT_EQ(particles.StartColor(), Color::Red());
    // Setting the start colour makes the module write, yet both gradient tags are still unset, so
    // the lifetime gradient must equal a default-constructed one. Their tags are set just below.
    EXPECT_EQ(particles.ColorOverLifetime().color, Gradient()) << "unset tags are skipped";
    pm.SetGradientColorOverLifetimeType(kTrail);
    pm.SetGradientColorBySpeedType(kFog);
    EXPECT_EQ(particles.ColorOverLifetime().color, *red.GetGradient(kTrail));
    EXPECT_EQ(particles.ColorBySpeed().color, *red.GetGradient(kFog));

    // the sprite-gradient module: first key to _TopColor, last to _BottomColor
    auto gradientMaterial = std::make_shared<Material>();
    gradientMaterial->SetShader("Shader Graphs/Gradient");
    GameObject& sky = t.Make("Sky");
    SpriteRenderer& skySprite = sky.AddComponent<SpriteRenderer>();
    skySprite.SetSharedMaterial(gradientMaterial);
    SkinSetter& skySetter = sky.AddComponent<SkinSetter>();
    // Replaces S0's fog gradient with one whose ends differ, red to blue, so that swapped keys
    // would show. The edit stays in S0 for the rest of this test and is visible through the
    // reference named red.
    t.skins[0]->SetGradient(kFog, Ramp(Color::Red(), Color(0, 0, 1, 1)));
    skySetter.SkinSetterModuleSpriteGradient().SetGradientType(kFog);
    EXPECT_EQ(skySprite.GetMaterial()->GetColor("_TopColor"), Color::Red());
    EXPECT_EQ(skySprite.GetMaterial()->GetColor("_BottomColor"), Color(0, 0, 1, 1));
    EXPECT_FALSE(gradientMaterial->HasColor(ShaderProperty::kTopColor));
    // a gradient without colour keys writes nothing
    t.skins[0]->SetGradient(kFog, std::make_shared<Gradient>(std::vector<GradientColorKey>{},
                                                             std::vector<GradientAlphaKey>{}));
    // Confirms that a Gradient built from empty lists stays empty. If the constructor filled in
    // default keys, the steps below would no longer exercise the case without keys.
    ASSERT_TRUE(t.skins[0]->GetGradient(kFog)->ColorKeys().empty());
    // The trail gradient is written first to leave known colours in the material; the top colour
    // is recorded, and switching to the empty gradient must leave it unchanged.
    skySetter.SkinSetterModuleSpriteGradient().SetGradientType(kTrail);
    const Color top = skySprite.GetMaterial()->GetColor("_TopColor");
    skySetter.SkinSetterModuleSpriteGradient().SetGradientType(kFog);
    EXPECT_EQ(skySprite.GetMaterial()->GetColor("_TopColor"), top);

    GameObject& badge = t.Make("Badge");
    SpriteRenderer& sprite = badge.AddComponent<SpriteRenderer>();
    auto& sm = badge.AddComponent<SkinSetter>().SkinSetterModuleSpriteRenderer();
    // With just the colour tag set the module already writes, and the sprite stays null. Once the
    // sprite tag is set too, the sprite and the colour both come from the skin.
    sm.SetColorType(kSky);
    EXPECT_EQ(sprite.GetSprite(), nullptr) << "an unset sprite tag leaves the sprite";
    sm.SetSpriteType(kBadge);
    EXPECT_EQ(sprite.GetSprite(), red.GetSprite(kBadge));
    EXPECT_EQ(sprite.GetColor(), red.GetColor(kSky));

    GameObject& tail = t.Make("Trail");
    TrailRenderer& trail = tail.AddComponent<TrailRenderer>();
    tail.AddComponent<SkinSetter>().SkinSetterModuleTrailRenderer().SetGradientType(kTrail);
    EXPECT_EQ(trail.ColorGradient(), *red.GetGradient(kTrail));
}

TEST(SkinSetter, TextOutlineRoundsHalvesToEven) {
    Themed t;
    struct Case {
        Color color;
        Color32 outline;
    };
    const Case cases[] = {
        {{0.5f, 0.5f, 0.5f, 1}, {128, 128, 128, 255}},  // 127.5 goes to the even 128
        {{1.2f, -0.1f, 0.25f, 1}, {255, 0, 64, 255}},   // clamped; 63.75 rounds to 64
        {{0.0f, 1.0f, 0.1f, 0}, {0, 255, 26, 0}},
    };
    GameObject& o = t.Make("Label");
    TextLabel& label = o.AddComponent<TextLabel>();
    auto& module = o.AddComponent<SkinSetter>().SkinSetterModuleTextLabel();
    for (const Case& c : cases) {
        // Editing the skin does not reach the label by itself; the call below pushes the new
        // colour. From the second case on it passes the tag already in place, so the setter must
        // write again even when the tag is unchanged.
        t.skins[0]->SetColor(kSky, c.color);
        module.SetOutlineColorType(kSky);
        EXPECT_EQ(label.OutlineColor(), c.outline)
            << c.color.r << " " << c.color.g << " " << c.color.b;
    }
}

// This module is not picked automatically for a mesh, which gets SkinSetterModuleRenderer instead,
// so it is added by hand. Adding it finds the renderer as target, but applying a skin must not
// create a material instance.
TEST(SkinSetter, MeshRendererModulesWriteNothing) {
    Themed t;
    GameObject& o = t.Make("Mesh");
    MeshRenderer& renderer = o.AddComponent<MeshRenderer>();
    SkinSetter& setter = o.AddComponent<SkinSetter>();
    auto& module = setter.AddModule<SkinSetterModuleMeshRenderer>();
    EXPECT_EQ(module.Target(), &renderer);
    setter.SetSkin(t.skins[1]);
    EXPECT_FALSE(renderer.HasMaterialInstance());
    EXPECT_EQ(module.ColorType(), SkinTag::NotSetColor);
}

// A setter holds a module of each kind as a field, but its list contains just those that suit the
// object. For a camera, the graphic field exists while a lookup in the list finds none.
TEST(SkinSetter, ModulesAreFoundAddedOnceAndRemovedWithoutDisposal) {
    Themed t;
    GameObject& o = t.Make("Camera");
    o.AddComponent<Camera>();
    SkinSetter& setter = o.AddComponent<SkinSetter>();
    SkinSetterModuleCamera* camera = nullptr;
    EXPECT_TRUE(setter.GetModule(camera));
    EXPECT_EQ(camera, &setter.SkinSetterModuleCamera());
    SkinSetterModuleGraphic* graphic = nullptr;
    EXPECT_FALSE(setter.GetModule(graphic));
    EXPECT_EQ(graphic, nullptr);

    // Looks in the list and adds a module if none of the type is there. The second call below must
    // return the same object, so the list grows from one to two and no further.
    SkinSetterModuleGraphic& added = setter.GetModuleSafe<SkinSetterModuleGraphic>();
    EXPECT_NE(&added, &setter.SkinSetterModuleGraphic()) << "a new module, not the field";
    EXPECT_EQ(added.ColorType(), SkinTag::NotSetColor);
    EXPECT_EQ(&setter.GetModuleSafe<SkinSetterModuleGraphic>(), &added);
    EXPECT_EQ(added.SkinSetter(), &setter);
    EXPECT_EQ(setter.SkinSetterModules().size(), 2u);
    // the base type finds the first module
    EXPECT_EQ(setter.GetModule<SkinSetterModuleBase>(), camera);

    // Removal by type takes out the added graphic module, and a repeat reports false because none
    // is left. Removing a null pointer also reports false, and removal by pointer then empties the
    // list.
    EXPECT_TRUE(setter.RemoveModule<SkinSetterModuleGraphic>());
    EXPECT_FALSE(setter.RemoveModule<SkinSetterModuleGraphic>());
    EXPECT_FALSE(setter.RemoveModule(nullptr));
    EXPECT_TRUE(setter.RemoveModule(camera));
    EXPECT_TRUE(setter.SkinSetterModules().empty());
}

// A derived module has to supply its own StartModule, Dispose and ValidateSet, because the base
// versions throw. SetSkin is the exception: calling it on the base must return quietly.
TEST(SkinSetter, BaseModuleOperationsAreNotImplemented) {
    SkinSetterModuleBase base;
    EXPECT_THROW(base.StartModule(), std::logic_error);
    EXPECT_THROW(base.Dispose(), std::logic_error);
    EXPECT_THROW(base.ValidateSet(SkinTag::Text), std::logic_error);
    base.SetSkin(nullptr);  // does nothing
}

// The module has no setter or target here, so the answer rests on the tag alone. A not-set tag of
// another kind, such as the sprite one, is refused by this colour module as well.
TEST(SkinSetter, ValidateSetRefusesOnlyNotSetTags) {
    SkinSetterModuleCamera module;
    EXPECT_FALSE(module.ValidateSet(SkinTag::NotSet));
    EXPECT_FALSE(module.ValidateSet(SkinTag::NotSetSprite));
    EXPECT_TRUE(module.ValidateSet(SkinTag::Text)) << "even one no skin has";
}

// A camera and an image that follow the manager: the camera switches, the image fades along.
struct Followers : Themed {
    // The change type is chosen before any skin change, so the image fades from the first one on.
    // The closing step matters: a setter has to start before it follows the manager's
    // announcements.
    Followers() {
        GameObject& cam = Make("Camera");
        camera = &cam.AddComponent<Camera>();
        cameraSetter = &cam.AddComponent<SkinSetter>();
        cameraSetter->SkinSetterModuleCamera().SetBackgroundColorType(kTrack);
        GameObject& img = Make("Image");
        image = &img.AddComponent<Image>();
        auto& module = img.AddComponent<SkinSetter>().SkinSetterModuleGraphic();
        module.SetSkinChangeType(SkinChangeType::Lerp);
        module.SetColorType(kTrack);
        world.Step(0.1f);  // the setters start
    }
    // These pointers do not own anything; the objects belong to the world. A test that destroys
    // one of them must not use its pointer after that.
    Camera* camera;
    SkinSetter* cameraSetter;
    Image* image;
};

TEST(SkinSetter, NormalModulesSwitchAndLerpModulesFade) {
    Followers f;
    EXPECT_EQ(f.camera->BackgroundColor(), Color::Red());
    // The second argument is the length of the fade. Both followers hear the same announcement:
    // the camera jumps to green, while the image stays red until time passes.
    f.manager->ChangeSkin(f.skins[1], 1.0f);
    EXPECT_EQ(f.camera->BackgroundColor(), Color::Green()) << "at once";
    EXPECT_EQ(f.image->GetColor(), Color::Red()) << "the fade starts at the old skin";
    f.world.Step(0.25f);
    ExpectNear({0.75f, 0.25f, 0, 1}, f.image->GetColor(), "a quarter of the way");
    // Four more quarter steps bring the total to 1.25, beyond the fade length of 1, so the final
    // colour can be compared exactly instead of within a tolerance.
    for (int i = 0; i < 4; ++i) f.world.Step(0.25f);
    EXPECT_EQ(f.image->GetColor(), Color::Green()) << "ends on the active skin";
}

// While inactive, the setter ignores both the manager's announcement and a direct SetSkin.
// Reactivating does not catch up: the camera is still red although S1 is the active skin, and
// turns blue only when S2 is announced.
TEST(SkinSetter, AnInactiveSetterWritesNothingUntilTheNextAnnouncement) {
    Followers f;
    f.cameraSetter->SetIsActive(false);
    f.manager->ChangeSkin(f.skins[1], 0.0f);
    EXPECT_EQ(f.camera->BackgroundColor(), Color::Red());
    f.cameraSetter->SetSkin(f.skins[2]);
    EXPECT_EQ(f.camera->BackgroundColor(), Color::Red());
    f.cameraSetter->SetIsActive(true);
    EXPECT_EQ(f.camera->BackgroundColor(), Color::Red());
    f.manager->ChangeSkin(f.skins[2], 0.0f);
    EXPECT_EQ(f.camera->BackgroundColor(), Color(0, 0, 1, 1));
}

TEST(SkinSetter, AModuleInALevelShowsThatLevelsSkin) {
    Themed t;
    t.manager->SetLevelsPerSkin(2);
    GameObject& level = t.Make("Level");
    // The level number sits on the parent, so the module on the child has to find it up the
    // hierarchy. The division drops the remainder: level 6 would also give 2, and level 4 would
    // give 1.
    level.AddComponent<LevelInfo>().SetLevel(5);  // (5 - 1) / 2 = 2: the third skin
    GameObject& block = level.CreateChild("Block");
    Image& image = block.AddComponent<Image>();
    block.AddComponent<SkinSetter>().SkinSetterModuleGraphic().SetColorType(kTrack);
    t.world.Step(0.1f);
    EXPECT_EQ(image.GetColor(), Color(0, 0, 1, 1));
    t.manager->ChangeSkin(t.skins[1], 0.0f);
    EXPECT_EQ(image.GetColor(), Color(0, 0, 1, 1)) << "whatever the active skin";
}

// Exactly one subscription must go, as the image's setter is still listening. The second half
// tears down in the opposite order, manager first, which a setter must survive when it is disposed
// of later.
TEST(SkinSetter, DestroyingASetterUnsubscribesAndOutlivingTheManagerIsFine) {
    Followers f;
    const std::size_t before = f.manager->OnActiveSkinChange.Count();
    f.world.Destroy(&f.camera->GetGameObject());
    f.world.Step(0.1f);
    EXPECT_EQ(f.manager->OnActiveSkinChange.Count(), before - 1);

    f.world.Destroy(f.managerObject);
    f.world.Step(0.1f);
    f.world.Destroy(&f.image->GetGameObject());
    f.world.Step(0.1f);  // Dispose finds no manager and does nothing
    // There is no value to compare; getting this far without a crash is the result being tested.
    SUCCEED();
}

// The group collects the setters of its children in Initialize, so the children must exist by
// then. Each toggle moves a graphic on the first tag to the second, and one on the second back to
// the first.
TEST(SkinSetterGroupGraphic, ToggleFlipsEveryGraphicBetweenTheTwoTags) {
    Themed t;
    GameObject& panel = t.Make("Panel");
    std::vector<Image*> images;
    for (int i = 0; i < 3; ++i) {
        GameObject& child = panel.CreateChild("Item" + std::to_string(i));
        images.push_back(&child.AddComponent<Image>());
        child.AddComponent<SkinSetter>().SkinSetterModuleGraphic().SetColorType(kTrack);
    }
    images[2]->GetGameObject().SetActive(false);  // inactive ones count too
    auto& group = panel.AddComponent<SkinSetterGroupGraphic>();
    group.SetSkinColorTypeOne(kTrack);
    group.SetSkinColorTypeTwo(kSky);
    group.Initialize();
    ASSERT_EQ(group.TargetsSkinSetters().size(), 3u);

    group.Toggle();
    for (Image* image : {images[0], images[1]})
        EXPECT_EQ(image->GetColor(), t.skins[0]->GetColor(kSky));
    group.Toggle();
    for (Image* image : {images[0], images[1]}) EXPECT_EQ(image->GetColor(), Color::Red());

    // a setter whose graphic is on neither tag goes to the second
    images[1]->GetGameObject().GetComponent<SkinSetter>()->SkinSetterModuleGraphic().SetColorType(
        kObstacle);
    // kObstacle and kTrack are both red in S0, so the colour could not show the change of tag on
    // its own. After this toggle the half-red kSky proves that the image went to the second tag.
    group.Toggle();
    EXPECT_EQ(images[1]->GetColor(), t.skins[0]->GetColor(kSky));

    // a setter destroyed since is passed over
    t.world.Destroy(images[0]->GetGameObject());
    t.world.Step(0.0f);
    // The first image's setter was collected by Initialize and is now gone, so the group has to
    // skip it and still move the second image from kSky back to kTrack, which is red.
    group.Toggle();
    EXPECT_EQ(images[1]->GetColor(), Color::Red());
}

TEST(SkinColorSetterFogBehaviour, SwitchesFogOnAndTakesTheGradientFromItsEnd) {
    Themed t;
    EXPECT_FALSE(t.world.Get<RenderSettings>().Fog());
    // Adding the behaviour switches fog on immediately, without a step; the check above shows that
    // it was off before.
    auto& fog = t.Make("Fog").AddComponent<SkinColorSetterFogBehaviour>();
    EXPECT_TRUE(t.world.Get<RenderSettings>().Fog());

    t.skins[0]->SetGradient(kFog, Ramp(Color::Black(), Color::White()));
    fog.FogCT = kFog;
    // The gradient is sampled at one minus the relative height. The mid grey here corresponds to a
    // height of 0.5, and a height of 0.25 gives 1 - 0.25 = 0.75, a lighter grey. ChangeSkin is
    // called after each edit to apply it.
    fog.ChangeSkin(t.skins[0]);
    ExpectNear({0.5f, 0.5f, 0.5f, 1}, t.world.Get<RenderSettings>().FogColor(), "the middle");
    fog.SetFogColorGradientRelativeHeight(0.25f);
    fog.ChangeSkin(t.skins[0]);
    ExpectNear({0.75f, 0.75f, 0.75f, 1}, t.world.Get<RenderSettings>().FogColor(), "at 0.75");
    fog.FogCT = SkinTag::NotSetGradient;
    fog.ChangeSkin(t.skins[0]);
    EXPECT_EQ(t.world.Get<RenderSettings>().FogColor(), Color::White()) << "the default gradient";
    fog.ChangeSkin(nullptr);
    EXPECT_EQ(t.world.Get<RenderSettings>().FogColor(), Color::White());
}

// None of these objects has a setter beforehand, so the helpers must add one along with the module
// they need. The colours are read without a step, as the helpers apply the active skin straight
// away.
TEST(SkinExtensions, AddTheSetterAndModuleAndApplyAtOnce) {
    Themed t;
    GameObject& o = t.Make("Camera");
    Camera& camera = o.AddComponent<Camera>();
    CameraExtensions::SkinSetBackgroundColorType(camera, kObstacle);
    SkinSetter* setter = o.GetComponent<SkinSetter>();
    ASSERT_NE(setter, nullptr);
    EXPECT_EQ(setter->GetModule<SkinSetterModuleCamera>()->BackgroundColorType(), kObstacle);
    EXPECT_EQ(camera.BackgroundColor(), Color::Red());

    GameObject& l = t.Make("Label");
    TextLabel& label = l.AddComponent<TextLabel>();
    GraphicExtensions::SkinSetColorType(label, kSky);
    // The second helper needs a different module on the same object, so it has to reuse the setter
    // added by the first; a second setter would make the count below 2.
    TextLabelExtensions::SkinSetOutlineColorType(label, kTrack);
    EXPECT_EQ(l.GetComponents<SkinSetter>().size(), 1u) << "one setter per object";
    EXPECT_EQ(label.GetColor(), t.skins[0]->GetColor(kSky));
    EXPECT_EQ(label.OutlineColor(), Color32(255, 0, 0, 255));

    GameObject& m = t.Make("Mesh");
    MeshRenderer& mesh = m.AddComponent<MeshRenderer>();
    RendererExtensions::SkinSetBaseColorType(mesh, kTrack);
    // Both tags belong to the same renderer module, so setting emission must leave the base colour
    // written by the previous call in place.
    RendererExtensions::SkinSetEmissionColorType(mesh, kSky);
    EXPECT_EQ(mesh.GetMaterial()->GetColor("_BaseColor"), Color::Red());
    EXPECT_EQ(mesh.GetMaterial()->GetColor("_EmissionColor"), t.skins[0]->GetColor(kSky));

    GameObject& s = t.Make("Sprite");
    SpriteRenderer& sprite = s.AddComponent<SpriteRenderer>();
    SpriteRendererExtensions::SkinSetColorType(sprite, kObstacle);
    SpriteRendererExtensions::SkinSetSpriteType(sprite, kBadge);
    EXPECT_EQ(sprite.GetSprite(), t.skins[0]->GetSprite(kBadge));

    GameObject& tr = t.Make("Trail");
    TrailRenderer& trail = tr.AddComponent<TrailRenderer>();
    TrailRendererExtensions::SkinSetGradientType(trail, kTrail);
    EXPECT_EQ(trail.ColorGradient(), *t.skins[0]->GetGradient(kTrail));

    // the setter starts like any other and then follows the manager
    t.world.Step(0.1f);
    // With a length of 0 the change is immediate. The camera's tag is kObstacle, which carries
    // S1's plain colour, hence green.
    t.manager->ChangeSkin(t.skins[1], 0.0f);
    EXPECT_EQ(camera.BackgroundColor(), Color::Green());
}

}  // namespace
}  // namespace duorun
