/*
 * Checks scene and template loading end to end: each test writes JSON into a temporary assets
 * folder, has SceneLoader build it, and then inspects the resulting tree through the engine. Probe
 * is the only component the files use. It logs its path, title and target on waking, so the log
 * shows both the wake order and what was already in place at that moment. The fixture writes one
 * scene and one template that most tests share, and the failure tests add their own files.
 */
#include "platform/scene_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/resources.h"
#include "platform/scene_object.h"
#include "platform/temp_folder_test.h"

using namespace platform;

namespace {

// One entry per Probe woken, in wake order. Every Probe writes here, so a test that counts wakes
// clears it just before the step it measures.
std::vector<std::string> g_awake;

// Records, when it wakes, whether its fields and references were already in place.
class Probe : public Behaviour {
    MIRELUNE_COMPONENT(Probe)
  public:
    // One field of each kind the loader is tested on: number, text, object reference, component
    // reference and a list of references.
    float speed = 0;
    std::string title;
    Ref<SceneObject> target;
    Ref<Probe> partner;
    std::vector<Ref<SceneObject>> items;

  protected:
    // The entry is composed while waking and never updated. A target resolved later would
    // therefore stay logged as "-", the mark for an unset reference.
    void Awake() override {
        g_awake.push_back(gameObject().Path() + " title=" + title +
                          " target=" + (target ? target->Path() : std::string("-")));
    }
};
// The names given here are the keys used in the JSON and in error messages. A key such as "sped"
// matches none of them and fails the load.
MIRELUNE_REGISTER(Probe, "Probe", Behaviour, t.Field("speed", &Probe::speed);
                  t.Field("title", &Probe::title); t.Field("target", &Probe::target);
                  t.Field("partner", &Probe::partner); t.Field("items", &Probe::items);)

struct SceneLoaderTest : ::testing::Test {
    Engine engine;
    test_support::TempFolder assets;

    // The assets root and the cache belong to Resources, not to the fixture, so both are reset
    // here before files with the same names are written again.
    void SetUp() override {
        g_awake.clear();
        Resources::SetRoot(assets.path());
        Resources::ClearCacheForTests();
        // Row has no "name", so its copies are called "Row" unless the placing entry names them.
        // It mixes both reference forms: "./Label" and "." are taken from the copy's own root,
        // while "/Canvas/other" needs that object in the scene.
        assets.Write("templates/Row.json", R"({
          "components": [{"type": "Probe", "title": "row", "target": "./Label", "partner": "/Canvas/other"}],
          "children": [{"name": "Label", "components": [{"type": "Probe", "target": "."}]}]})");
        // Canvas and menuPanel refer to "other" before it appears in the file, so the references
        // can only resolve once the whole tree exists.
        assets.Write("scenes/Main Scene.json", R"({"name": "Main Scene", "objects": [
          {"name": "Canvas", "components": [{"type": "Probe", "title": "canvas", "target": "/Canvas/other"}],
           "children": [
             {"name": "menuPanel", "active": false, "tag": "Panel",
              "components": [{"type": "Probe", "speed": 2.5, "target": "/Canvas/other",
                              "items": ["/Canvas", "/Canvas/other"]}]},
             {"name": "other", "components": [{"type": "Probe", "title": "other", "enabled": false}]},
             {"template": "Row", "name": "row 1"}]}]})");
    }

    // Null both when the path finds no object and when the object has no Probe.
    Probe* ProbeAt(const std::string& path) {
        SceneObject* o = engine.Find(path);
        return o ? o->GetComponent<Probe>() : nullptr;
    }
};

}  // namespace

TEST_F(SceneLoaderTest, SceneBuildsWithFieldsAndReferencesInPlaceBeforeAnythingWakes) {
    ASSERT_TRUE(SceneLoader::LoadScene("Main Scene").ok());
    EXPECT_EQ(engine.activeScene().name(), "Main Scene");
    // Parents wake before children, the inactive panel stays asleep, forward references are
    // resolved.
    EXPECT_EQ(g_awake,
              (std::vector<std::string>{"/Canvas title=canvas target=/Canvas/other",
                                        "/Canvas/other title=other target=-",
                                        "/Canvas/row 1 title=row target=/Canvas/row 1/Label",
                                        "/Canvas/row 1/Label title= target=/Canvas/row 1"}));
    SceneObject* panel = engine.Find("/Canvas/menuPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(panel->tag(), "Panel");
    Probe* menu = panel->GetComponent<Probe>();
    EXPECT_FLOAT_EQ(menu->speed, 2.5f);
    ASSERT_EQ(menu->items.size(), 2u);
    EXPECT_EQ(menu->items[1].get(), engine.Find("/Canvas/other"));
    // "other" is disabled yet appears in the wake log: waking depends on the object being active,
    // while the enabled flag only governs OnEnable and OnDisable.
    EXPECT_FALSE(ProbeAt("/Canvas/other")->enabled());
    // The authored path names an object, but the field is a Ref to Probe, so it must resolve to
    // the Probe on that object.
    EXPECT_EQ(ProbeAt("/Canvas/row 1")->partner.get(), ProbeAt("/Canvas/other"));
    // First activation wakes the panel's Probe before SetActive returns, so its entry is already
    // the last one. Its title is empty because none was authored.
    panel->SetActive(true);
    EXPECT_EQ(g_awake.back(), "/Canvas/menuPanel title= target=/Canvas/other");
}

// Both copies are siblings named "Row", so a path lookup would reach only the first. Each is
// therefore searched from its own root, and the two labels must be different objects.
TEST_F(SceneLoaderTest, TemplateCopiesResolveRelativeReferencesToThemselves) {
    ASSERT_TRUE(SceneLoader::LoadScene("Main Scene").ok());
    SceneObject* canvas = engine.Find("/Canvas");
    auto first = SceneLoader::Instantiate("Row", canvas);
    auto second = SceneLoader::Instantiate("Row", canvas);
    ASSERT_TRUE(first.ok()) << first.error();
    ASSERT_TRUE(second.ok()) << second.error();
    EXPECT_EQ((*first)->name(), "Row");
    EXPECT_EQ((*first)->GetComponent<Probe>()->target.get(), (*first)->Find("Label"));
    EXPECT_EQ((*second)->GetComponent<Probe>()->target.get(), (*second)->Find("Label"));
    EXPECT_NE((*first)->Find("Label"), (*second)->Find("Label"));
}

TEST_F(SceneLoaderTest, CloneMapsReferencesInsideTheSubtreeOntoTheCopy) {
    ASSERT_TRUE(SceneLoader::LoadScene("Main Scene").ok());
    SceneObject* row = engine.Find("/Canvas/row 1");
    // The template sets no speed, so finding 7 on the copy proves that it takes the live field
    // values and not the authored ones.
    row->GetComponent<Probe>()->speed = 7;
    g_awake.clear();
    auto copy = SceneLoader::Instantiate(*row, row->parent());
    ASSERT_TRUE(copy.ok()) << copy.error();
    SceneObject* clone = *copy;
    EXPECT_NE(clone, row);
    EXPECT_EQ(clone->name(), "row 1");
    Probe* probe = clone->GetComponent<Probe>();
    EXPECT_FLOAT_EQ(probe->speed, 7);
    EXPECT_EQ(probe->target.get(), clone->Find("Label"));
    EXPECT_EQ(clone->Find("Label")->GetComponent<Probe>()->target.get(), clone);
    EXPECT_EQ(probe->partner.get(), ProbeAt("/Canvas/other"));  // outside the subtree: unchanged
    // The subtree holds two Probes, on the root and on Label, and the original does not wake
    // again.
    EXPECT_EQ(g_awake.size(), 2u);

    // A copy placed inside its own original is built from a snapshot, so it stays finite.
    auto nested = SceneLoader::Instantiate(*row, row);
    ASSERT_TRUE(nested.ok()) << nested.error();
    // By now the row has Label and is receiving the copy as a second child. The copy itself must
    // hold only Label.
    EXPECT_EQ((*nested)->childCount(), 1u);
}

TEST_F(SceneLoaderTest, BadInputFailsWithFileObjectPathAndReasonAndLeavesNothingBehind) {
    struct Case {
        const char* scene;
        const char* expected;  // the whole message, or its start when it ends in "…"
    };
    const std::string file = "assets/scenes/Bad.json: ";
    // Ordered from the outside in: the document, object keys, component types, fields, references,
    // then templates. The first text is 13 characters long, so parsing stops at column 14, just
    // past its end. An unnamed root is reported at "/".
    std::vector<Case> cases = {
        {R"({"objects": [)", "does not parse: line 1, column 14…"},
        {R"({"objects": {}})", "a scene needs an \"objects\" list"},
        {R"({"objects": [], "extra": 1})", "unknown key \"extra\""},
        {R"({"objects": [{"active": true}]})", "/: an object needs a \"name\""},
        {R"({"objects": [{"name": "Canvas", "colour": 1}]})", "/Canvas: unknown key \"colour\""},
        {R"({"objects": [{"name": "Canvas", "active": "yes"}]})",
         "/Canvas: \"active\" must be true or false"},
        {R"({"objects": [{"name": "Canvas", "components": [{"type": "Nope"}]}]})",
         "/Canvas: unknown component type \"Nope\""},
        {R"({"objects": [{"name": "Canvas", "components": [{"type": "Component"}]}]})",
         "/Canvas: component type \"Component\" cannot be created"},
        {R"({"objects": [{"name": "Canvas", "children": [{"name": "menuPanel",
              "components": [{"type": "Probe", "sped": 1}]}]}]})",
         "/Canvas/menuPanel: component Probe: unknown field \"sped\""},
        {R"({"objects": [{"name": "Canvas", "components": [{"type": "Probe", "speed": "fast"}]}]})",
         "/Canvas: component Probe: field speed: expected a number"},
        {R"({"objects": [{"name": "Canvas", "components": [{"type": "Probe", "enabled": 1}]}]})",
         "/Canvas: component Probe: field enabled: expected true or false"},
        {R"({"objects": [{"name": "Canvas", "children": [{"name": "menuPanel",
              "components": [{"type": "Probe", "target": "/Canvas/menuPanel/x"}]}]}]})",
         "/Canvas/menuPanel: component Probe: field target: no object at /Canvas/menuPanel/x"},
        {R"({"objects": [{"name": "Canvas", "components": [{"type": "Probe", "items": ["/Canvas", "/Nope"]}]}]})",
         "/Canvas: component Probe: field items: no object at /Nope"},
        {R"({"objects": [{"name": "Canvas", "components": [{"type": "Probe", "target": "Canvas"}]}]})",
         "/Canvas: component Probe: field target: no object at Canvas"},
        {R"({"objects": [{"name": "Canvas", "components": [{"type": "Probe", "target": "./x"}]}]})",
         "/Canvas: component Probe: field target: no object at ./x"},
        {R"({"objects": [{"name": "Canvas", "components": [{"type": "Probe", "partner": "/Canvas/Plain"}],
              "children": [{"name": "Plain"}]}]})",
         "/Canvas: component Probe: field partner: /Canvas/Plain has no Probe"},
        {R"({"objects": [{"name": "Canvas", "children": [{"template": "Missing"}]}]})",
         "/Canvas/Missing: assets/templates/Missing.json: no such asset"},
        {R"({"objects": [{"name": "Canvas", "children": [{"template": "Row", "components": []}]}]})",
         "/Canvas/Row: unknown key \"components\""},
        {R"({"objects": [{"name": "Canvas", "children": [{"template": "Broken", "name": "row 1"}]}]})",
         "!assets/templates/Broken.json: /Canvas/row 1/Label: component Probe: field speed: "
         "expected a number "
         "(template placed at assets/scenes/Bad.json: /Canvas/row 1)"},
        {R"({"objects": [{"name": "Canvas", "children": [{"template": "Loop"}]}]})",
         "!…templates nest deeper than 16…"},
    };
    // Broken fails inside a template, so its message starts with the template's file and ends with
    // where it was placed. Loop contains itself and would nest without end but for the depth
    // limit. Missing is deliberately never written.
    assets.Write(
        "templates/Broken.json",
        R"({"children": [{"name": "Label", "components": [{"type": "Probe", "speed": "x"}]}]})");
    assets.Write("templates/Loop.json", R"({"children": [{"template": "Loop"}]})");
    for (auto& test : cases) {
        // Each case rewrites the same Bad.json, so a cached document from the previous case must
        // not stand in for the new text.
        Resources::ClearCacheForTests();
        assets.Write("scenes/Bad.json", test.scene);
        g_awake.clear();
        Status status = SceneLoader::LoadScene("Bad");
        ASSERT_FALSE(status.ok()) << test.scene;
        std::string expected = test.expected;
        // "!" marks a message that does not start with the scene file.
        bool fromScene = expected[0] != '!';
        if (!fromScene) expected.erase(0, 1);
        if (fromScene) expected = file + expected;
        // The position picks the comparison: no mark means the whole message, a mark at the start
        // means the text may occur anywhere, and a later mark means only the part before it must
        // match.
        size_t ellipsis = expected.find("…");
        std::string message = status.error();
        if (ellipsis == std::string::npos) {
            EXPECT_EQ(message, expected) << test.scene;
        } else if (ellipsis == 0) {
            // The mark takes three bytes in UTF-8, so skipping 3 and shortening by 6 strips it
            // from both ends.
            EXPECT_NE(message.find(expected.substr(3, expected.size() - 6)), std::string::npos)
                << message;
        } else {
            EXPECT_EQ(message.substr(0, ellipsis), expected.substr(0, ellipsis)) << test.scene;
        }
        // Even cases that fail late, on a reference, must leave no Canvas and must not have woken
        // a Probe.
        EXPECT_EQ(engine.Find("/Canvas"), nullptr) << test.scene;
        EXPECT_TRUE(g_awake.empty()) << test.scene;
    }
    EXPECT_EQ(SceneLoader::LoadScene("Nope").error(), "assets/scenes/Nope.json: no such asset");
}

TEST_F(SceneLoaderTest, FailedInstantiateLeavesTheParentAsItWas) {
    ASSERT_TRUE(SceneLoader::LoadScene("Main Scene").ok());
    // Label exists but "./Missing" does not, so the failure comes from resolving a reference, when
    // a copy could already hang under the parent.
    assets.Write("templates/Half.json",
                 R"({"components": [{"type": "Probe", "target": "./Missing"}],
                                            "children": [{"name": "Label"}]})");
    SceneObject* canvas = engine.Find("/Canvas");
    size_t before = canvas->childCount();
    auto made = SceneLoader::Instantiate("Half", canvas);
    ASSERT_FALSE(made.ok());
    EXPECT_EQ(made.error(),
              "assets/templates/Half.json: /Canvas/Half: component Probe: field target: no object "
              "at ./Missing");
    EXPECT_EQ(canvas->childCount(), before);
}
