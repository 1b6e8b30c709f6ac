/*
 * Builds small object trees in an Engine and compares what the scene, clone, layout and debugger
 * helpers return, change or log with values worked out by hand. One fixture holds a tree of names,
 * tags and Images for lookups, switching, ancestry and cloning; the other holds a parent rectangle
 * and a child for geometry. GoogleTest constructs the fixture anew for each test, so a test may
 * destroy or move objects freely. Within a test the steps often build on the state left by earlier
 * ones, so their order matters. Log checks create their capture object before the call whose lines
 * they expect.
 */
#include "lib/utils/utiles_scene.h"

#include <gtest/gtest.h>

#include "lib/utils/debugger.h"
#include "lib/utils/test_support.h"
#include "lib/utils/utiles_clone.h"
#include "lib/utils/utiles_layout.h"
#include "platform/canvas.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene_loader.h"

using namespace platform;
namespace U = VelkStandardExt::UTILES;
using VelkStandardExt::testing::CapturedLog;

namespace {

// Canvas
//   Panel            (Image)
//     Title          tag "Label"
//     Row
//       Title        tag "Label", (Image)
//   Footer           tag "Label"
struct SceneTest : ::testing::Test {
    // Members initialise in declaration order: the engine comes before the objects, and each
    // parent before the children that name it.
    Engine engine;
    SceneObject* canvas = SceneObject::Create("Canvas");
    SceneObject* panel = SceneObject::Create("Panel", canvas);
    SceneObject* title = SceneObject::Create("Title", panel);
    SceneObject* row = SceneObject::Create("Row", panel);
    SceneObject* rowTitle = SceneObject::Create("Title", row);
    SceneObject* footer = SceneObject::Create("Footer", canvas);

    SceneTest() {
        // The first Title gets no Image, so lookups by name and type must pass over it and go on
        // to Row's Title.
        panel->AddComponent<Image>();
        rowTitle->AddComponent<Image>();
        for (SceneObject* o : {title, rowTitle, footer}) o->SetTag("Label");
    }
};

TEST_F(SceneTest, PathsWithAndWithoutRoot) {
    EXPECT_EQ(U::GetPath(canvas), "/Canvas");
    EXPECT_EQ(U::GetPathWithoutRoot(canvas), "");
    EXPECT_EQ(U::GetPath(rowTitle), "/Canvas/Panel/Row/Title");
    EXPECT_EQ(U::GetPathWithoutRoot(rowTitle), "Panel/Row/Title");
    EXPECT_EQ(U::GetPath(panel->GetComponent<Image>()),
              "/Canvas/Panel");  // a component names its object
    EXPECT_EQ(U::GetPath(nullptr), "");
}

TEST_F(SceneTest, FindPrefersTheInstancedRootAndSearchesEverything) {
    // Runs while no "_inst_" root exists, so the result comes from the plain path.
    EXPECT_EQ(U::Find("/Canvas/Panel"), panel);
    // A second root of the same name holding the only match is still found.
    SceneObject* other = SceneObject::Create("Canvas");
    SceneObject* extra = SceneObject::Create("Extra", other);
    // Switched off to show that the search covers inactive objects too.
    extra->SetActive(false);
    EXPECT_EQ(U::Find("/Canvas/Extra"), extra);
    // From here on "/Canvas/Panel" is first tried as "/_inst_Canvas/Panel", which now exists and
    // wins over the fixture's Panel.
    SceneObject* instanced = SceneObject::Create("Panel", SceneObject::Create("_inst_Canvas"));
    EXPECT_EQ(U::Find("/Canvas/Panel"), instanced);
    EXPECT_EQ(U::FindGO("/Canvas/Panel/Title"), title);  // the instanced Panel has no Title
    EXPECT_EQ(U::Find("/Canvas/Missing"), nullptr);
    // Paths start with "/", so a bare root name matches nothing even though such a root exists.
    EXPECT_EQ(U::Find("Canvas"), nullptr);
}

TEST_F(SceneTest, ChildLookupsWalkDepthFirstParentsFirst) {
    EXPECT_EQ(U::findChildByName(canvas, "Title"), title);
    EXPECT_EQ(U::findChildByName(panel, "Panel"), nullptr);  // the object itself is not tested
    // The first Title matches by name but has no Image, so the result stays null and the walk goes
    // on to Row's Title.
    EXPECT_EQ(U::findChildByName<Image>(canvas, "Title"), rowTitle->GetComponent<Image>());
    EXPECT_EQ(U::FindChildrenByTag(canvas, "Label"),
              (std::vector<SceneObject*>{title, rowTitle, footer}));
    EXPECT_EQ(U::findObjectByName<Image>("Title"), rowTitle->GetComponent<Image>());
    EXPECT_EQ(U::GetComponentBy<Image>(row), rowTitle->GetComponent<Image>());
    // Panel and Row's Title carry the two Images.
    EXPECT_EQ(U::GetComponentsBy<Image>(canvas).size(), 2u);
    EXPECT_EQ(U::GetComponetInParent<Image>(rowTitle), rowTitle->GetComponent<Image>());
    // The search starts at Row, which has no Image, and climbs to Panel; Row's Title's own Image
    // is skipped.
    EXPECT_EQ(U::GetParent<Image>(rowTitle), panel->GetComponent<Image>());
    EXPECT_EQ(U::findChildByName(nullptr, "Title"), nullptr);
}

TEST_F(SceneTest, EnableFamiliesStopAtTheMatch) {
    // enableChildrenByName: the first Title matches; Row's Title is reached through Row.
    U::enableChildrenByName(canvas, false, "Title");
    EXPECT_FALSE(title->activeSelf());
    EXPECT_FALSE(rowTitle->activeSelf());
    // A matched object's subtree is not visited.
    U::enableChildrenByName(canvas, false, "Panel");
    U::enableChildrenByName(canvas, true, "Panel");
    EXPECT_FALSE(title->activeSelf());

    // The text sits in the middle of "Footer", so a match need not start or end the name.
    U::enableByNameContain(canvas, false, "oote");
    EXPECT_FALSE(footer->activeSelf());
    // enableByType: Panel has the Image, so Row's Title below it is left alone.
    U::enableByType<Image>(canvas, false);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(rowTitle->activeSelf());
    // The object passed in is not tested itself, so Panel stays off although it has an Image. Row
    // has none and is searched in turn, which reaches its Title; activeSelf is that object's own
    // flag and is true even under an inactive Panel.
    U::enableByType<Image>(panel, true);
    EXPECT_TRUE(rowTitle->activeSelf());
}

TEST_F(SceneTest, AncestryClearingAndDestroyedReferences) {
    EXPECT_TRUE(U::isAncector(rowTitle, canvas));
    // Ancestry is strict: an object is not its own ancestor.
    EXPECT_FALSE(U::isAncector(canvas, canvas));
    EXPECT_FALSE(U::isAncector(canvas, rowTitle));

    // Taken before the clearing, because only a Ref can still answer once the object has been
    // freed.
    Ref<SceneObject> watched(title);
    U::ClearChildren(panel);
    EXPECT_EQ(panel->childCount(), 0u);
    // The raw pointer may be asked only before the Step below; after it, title, row and rowTitle
    // must not be used.
    EXPECT_TRUE(U::IsDestroyed(title));
    engine.Step(0.1);  // frees them
    EXPECT_TRUE(U::IsDestroyed(watched));
    // A Ref that was never set counts as empty, not as destroyed.
    EXPECT_FALSE(U::IsDestroyed(Ref<SceneObject>()));
    EXPECT_FALSE(U::IsDestroyed(Ref<SceneObject>(footer)));
}

TEST_F(SceneTest, LogErrorNamesTheComponentsObject) {
    LogCapture log;  // the helper library's lines reach the platform log
    U::LogError(panel->GetComponent<Image>(), "bad row");
    U::LogError(nullptr, "plain");
    // ASSERT ends the test here on a wrong count, so the indexing below stays in range.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].level, LogLevel::Error);
    EXPECT_EQ(log.lines[0].text, "bad row (/Canvas/Panel)");
    EXPECT_EQ(log.lines[1].text, "plain");
}

TEST_F(SceneTest, ClonesKeepNameSubtreeAndPlace) {
    // The eight numbers below all differ, so a copy that mixed up two fields or axes would fail.
    auto* rect = panel->GetOrAddComponent<LayoutRect>();
    rect->anchorMin = {0.1f, 0.2f};
    rect->anchorMax = {0.3f, 0.4f};
    rect->anchoredPosition = {5, 6};
    rect->sizeDelta = {7, 8};

    SceneObject* copy = U::CloneInPlace(panel);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Panel");
    EXPECT_EQ(copy->parent(), canvas);
    // The path is built from names, so the copy's Title has the same path as the original's;
    // starting from copy makes sure the cloned subtree is the one examined.
    EXPECT_EQ(U::GetPath(copy->Find("Row/Title")), "/Canvas/Panel/Row/Title");
    auto* copied = copy->GetComponent<LayoutRect>();
    EXPECT_EQ(copied->anchorMin, rect->anchorMin);
    EXPECT_EQ(copied->anchorMax, rect->anchorMax);
    EXPECT_EQ(copied->anchoredPosition, rect->anchoredPosition);
    EXPECT_EQ(copied->sizeDelta, rect->sizeDelta);

    // Cloning a component copies its whole object and returns the copy's component. Unlike
    // CloneInPlace, the copy has no parent.
    Image* image = U::Clone(rowTitle->GetComponent<Image>());
    ASSERT_NE(image, nullptr);
    EXPECT_NE(image, rowTitle->GetComponent<Image>());
    EXPECT_EQ(image->gameObject().name(), "Title");
    EXPECT_EQ(image->gameObject().parent(), nullptr);
}

TEST_F(SceneTest, ClonesAtAWorldPlace) {
    auto* target = footer->GetOrAddComponent<LayoutRect>();
    target->anchoredPosition = {40, 30};
    target->rotation = 15;
    auto* source = row->GetOrAddComponent<LayoutRect>();
    source->localScale = {2, 2, 1};
    // Shifts the canvas so that Footer's world position differs from its anchoredPosition; copying
    // the local numbers would not be enough.
    canvas->GetOrAddComponent<LayoutRect>()->anchoredPosition = {100, 0};

    // The copy takes position and rotation from Footer but keeps Row's parent and Row's scale of
    // 2.
    SceneObject* atTarget = U::CloneAtTrans(row, footer);
    auto* r = atTarget->GetComponent<LayoutRect>();
    EXPECT_EQ(atTarget->parent(), panel);
    EXPECT_NEAR(r->position().x, target->position().x, 1e-3);
    EXPECT_NEAR(r->position().y, target->position().y, 1e-3);
    EXPECT_FLOAT_EQ(r->rotation, 15);
    EXPECT_EQ(r->localScale, (Vector3{2, 2, 1}));

    // The position and the angle are in world terms, although the copy hangs under the moved and
    // turned Footer.
    SceneObject* placed = U::CloneWithParent(row, footer, {10, 20, 0}, 30);
    auto* p = placed->GetComponent<LayoutRect>();
    EXPECT_EQ(placed->parent(), footer);
    EXPECT_NEAR(p->position().x, 10, 1e-3);
    EXPECT_NEAR(p->position().y, 20, 1e-3);
    EXPECT_NEAR(p->rotation, 15, 1e-4);  // 30 in the world under a parent turned by 15
}

TEST_F(SceneTest, CreateOfAMissingTemplateLogs) {
    Resources::SetRoot(MIRELUNE_ASSETS_DIR);
    CapturedLog log;
    EXPECT_EQ(U::Create("No Such Template"), nullptr);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines[0], "Unable to find No Such Template");
}

// A 200 × 100 parent at the origin; children are placed by their bottom-left corner.
struct LayoutTest : ::testing::Test {
    Engine engine;
    SceneObject* parentObject = SceneObject::Create("Parent");
    // Uses parentObject, so it must stay declared after it.
    LayoutRect* parent = Place(parentObject, 0, 0, 200, 100);
    SceneObject* childObject = SceneObject::Create("Child", parentObject);

    static LayoutRect* Place(SceneObject* o, float x, float y, float w, float h) {
        auto* r = o->GetOrAddComponent<LayoutRect>();
        // With both anchors on one point, sizeDelta is the full size; with that point and the
        // pivot at the bottom-left, anchoredPosition is the offset of the bottom-left corner.
        r->anchorMin = r->anchorMax = r->pivot = {0, 0};
        r->anchoredPosition = {x, y};
        r->sizeDelta = {w, h};
        return r;
    }
};

TEST_F(LayoutTest, SizesCentresAndAnchors) {
    // The same size as the parent, so the screen fraction further down equals the parent fraction.
    Canvas::SetScreenSize({200, 100});
    LayoutRect* child = Place(childObject, 20, 10, 60, 40);
    EXPECT_EQ(U::GetAchoredSize(*child), (Vector2{60, 40}));
    // The child's centre is (20 + 30, 10 + 20) = (50, 30); measured from the parent's centre (100,
    // 50) that gives (-50, -20).
    EXPECT_EQ(U::GetAchoredPosition(*child), (Vector2{-50, -20}));
    // Half the width and the full height from the bottom-left corner: 20 + 30 = 50 and 10 + 40 =
    // 50.
    EXPECT_EQ(U::GetWorldAnchor(*child, {0.5f, 1, 0}), (Vector3{50, 50, 0}));
    Vector2 centre;
    // The centre as a fraction of the parent: 50 / 200 = 0.25 and 30 / 100 = 0.3. The centre
    // itself comes back through the second argument.
    EXPECT_EQ(U::GetAchoredCenter(*child, centre), (Vector2{0.25f, 0.3f}));
    EXPECT_EQ(centre, (Vector2{50, 30}));
    EXPECT_EQ(U::GetScreenAchoredCenter(*child, centre), (Vector2{0.25f, 0.3f}));
    EXPECT_EQ(U::GetBounds(*child), (U::Bounds{{0, 0, 0}, {60, 40, 0}}));
    // The size is set by a static call and not on the fixture. EXPECT checks do not return early,
    // so this line is reached even when one fails.
    Canvas::SetScreenSize({1280, 720});
}

TEST_F(LayoutTest, SetCustomAnchorKeepsThePlace) {
    LayoutRect* child = Place(childObject, 20, 10, 60, 40);
    auto before = child->GetWorldCorners();
    // The edges become fractions of the parent: 20 / 200 and 10 / 100 for the minimum, 80 / 200
    // and 50 / 100 for the maximum. The anchors then carry the whole size, which leaves sizeDelta
    // at zero.
    U::SetCustomAnchor(*child);
    EXPECT_EQ(child->anchorMin, (Vector2{0.1f, 0.1f}));
    EXPECT_EQ(child->anchorMax, (Vector2{0.4f, 0.5f}));
    EXPECT_EQ(child->sizeDelta, (Vector2{0, 0}));
    auto after = child->GetWorldCorners();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(after[i].x, before[i].x, 1e-3);
        EXPECT_NEAR(after[i].y, before[i].y, 1e-3);
    }
    parent->sizeDelta = {400, 100};  // now it stretches with its parent
    // Corner 2 lies on the right edge, now at 0.4 × 400 = 160.
    EXPECT_NEAR(child->GetWorldCorners()[2].x, 160, 1e-3);

    // Fractions of a zero width cannot be computed, so the call logs one line and keeps the
    // earlier anchors.
    parent->sizeDelta = {0, 100};  // a parent of no width leaves the anchors alone
    CapturedLog log;
    U::SetCustomAnchor(*child);
    EXPECT_EQ(child->anchorMax, (Vector2{0.4f, 0.5f}));
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(LayoutTest, IsVisibleByCornerAndDepth) {
    struct Case {
        float x, y, w, h, z;
        bool visible;
    } cases[] = {
        {20, 10, 60, 40, 0, true},         // inside
        {-50, -50, 60, 60, 0, true},       // only the top-right corner inside
        {190, 90, 60, 60, 0, true},        // only the bottom-left corner inside
        {-100, -100, 400, 300, 0, false},  // covers the parent, no corner inside
        {210, 10, 10, 10, 0, false},       // beside it
        {20, 10, 10, 10, 1, true},         // depth difference 1
        {20, 10, 10, 10, 2, false},        // too deep
        {20, 10, 10, 10, -1, false},       // in front
    };
    for (const Case& c : cases) {
        LayoutRect* child = Place(childObject, c.x, c.y, c.w, c.h);
        // Place does not touch positionZ and the same rectangle serves every case, so the depth
        // must be set each time.
        child->positionZ = c.z;
        EXPECT_EQ(U::IsVisible(*child, *parent), c.visible) << c.x << "," << c.y << " z " << c.z;
    }
}

TEST(DebuggerTest, LogsTheLifecycleAndSceneLoads) {
    Engine engine;
    CapturedLog log;
    SceneObject* holder = SceneObject::Create("Holder");
    SceneObject* watched = SceneObject::Create("Watched");
    auto* debugger = watched->AddComponent<VelkStandardExt::Utiles::Debugger>();
    // Stepped before the move, as the expected list has Start ahead of the parent change.
    engine.Step(0.1);
    ASSERT_TRUE(watched->SetParent(holder));
    engine.MoveToPersistent(holder);  // so that it sees the next scene load
    // Silences just this callback: switching the object off adds no line, while switching it on
    // again still logs OnEnable.
    debugger->onDisable = false;
    watched->SetActive(false);
    watched->SetActive(true);
    ASSERT_TRUE(SceneLoader::BuildScene(nlohmann::json{{"objects", nlohmann::json::array()}},
                                        "Next", "test"));
    // Destroying the holder takes its child along, and OnDestroy is logged without another Step.
    SceneObject::Destroy(holder);
    const std::string bar = "========================";
    // Comparing the whole list also fixes the order and rules out extra lines; the trailing spaces
    // are part of the text.
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{
                  bar + "Watched Awake ", bar + "Watched OnEnable ", bar + "Watched Start ",
                  bar + "Watched OnTransformParentChanged ", bar + "Watched OnEnable ",
                  "Level Loaded Next, mode : Single", bar + "Watched OnDestroy "}));
}

}  // namespace
