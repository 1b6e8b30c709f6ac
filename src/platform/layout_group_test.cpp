#include "platform/layout_group.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/interface_test_scene.h"

using namespace platform;
using platform::testing::InterfaceScene;

namespace {

struct Child {
    float width, height;  // preferred sizes (LayoutElement), also the child's own size
    float flexibleHeight = -1;
    bool active = true;
    bool ignoreLayout = false;
};

// x, y: the child's bottom-left corner inside the 300 × 100 group; w, h its size.
struct Placed {
    float x, y, w, h;
};

}  // namespace

TEST(LayoutGroupTest, ChildrenArePlacedInRowsAndColumns) {
    struct Case {
        const char* name;
        bool vertical;
        std::function<void(HorizontalOrVerticalLayoutGroup&)> configure;
        std::vector<Child> children;
        std::vector<Placed> expected;  // for the active, laid-out children in child order
    };
    // Forced expansion is on and size control off by default; with both switched, children take
    // their preferred sizes unless they are flexible or room is short.
    auto controlNoExpand = [](HorizontalOrVerticalLayoutGroup& g) {
        g.childControlWidth = g.childControlHeight = true;
        g.childForceExpandWidth = g.childForceExpandHeight = false;
    };
    const Case cases[] = {
        {"row from the top left with padding and spacing",
         false,
         [&](HorizontalOrVerticalLayoutGroup& g) {
             controlNoExpand(g);
             // Left and top are 5, so the first child starts at x 5 and its bottom lies at 100 - 5
             // - 20 = 75. The next starts at 5 + 50 + 10 = 65.
             g.padding = {5, 0, 5, 0};
             g.spacing = 10;
         },
         {{50, 20}, {60, 20}, {70, 20}},
         {{5, 75, 50, 20}, {65, 75, 60, 20}, {135, 75, 70, 20}}},
        {"row sharing the surplus by forced expansion",
         false,
         [](HorizontalOrVerticalLayoutGroup& g) {
             g.childControlWidth = g.childControlHeight = true;
             // Expansion in width stays on: the 150 left over is split in three, and each child
             // grows from 50 to 100.
             g.childForceExpandHeight = false;
         },
         {{50, 20}, {50, 20}, {50, 20}},
         {{0, 80, 100, 20}, {100, 80, 100, 20}, {200, 80, 100, 20}}},
        {"row of fixed sizes centred",
         false,
         [](HorizontalOrVerticalLayoutGroup& g) {
             g.childForceExpandWidth = g.childForceExpandHeight = false;
             // Sizes are not controlled here, only positions: a row of 150 in 300 starts at 75,
             // and a height of 20 in 100 leaves 40 below.
             g.childAlignment = TextAnchor::MiddleCenter;
         },
         {{50, 20}, {50, 20}, {50, 20}},
         {{75, 40, 50, 20}, {125, 40, 50, 20}, {175, 40, 50, 20}}},
        {"reversed row for right-to-left",
         false,
         [&](HorizontalOrVerticalLayoutGroup& g) {
             controlNoExpand(g);
             // The second child is placed first, at x 0, and the first follows it at x 60.
             g.reverseArrangement = true;
         },
         {{50, 20}, {60, 20}},
         {{60, 80, 50, 20}, {0, 80, 60, 20}}},
        {"column with a flexible child, skipping hidden and ignored ones",
         true,
         [&](HorizontalOrVerticalLayoutGroup& g) { controlNoExpand(g); },
         {{300, 20}, {300, 20, 1}, {300, 20, -1, false}, {300, 20, -1, true, true}, {300, 20}},
         {{0, 80, 300, 20}, {0, 20, 300, 60}, {0, 0, 300, 20}}},
        {"column shrinking children towards their minimum",
         true,
         [&](HorizontalOrVerticalLayoutGroup& g) { controlNoExpand(g); },
         {{300, 80}, {300, 80}},
         {{0, 50, 300, 50}, {0, 0, 300, 50}}},
    };
    for (const auto& c : cases) {
        InterfaceScene s;
        auto* groupObject = s.Box("Group", nullptr, 0, 0, 300, 100);
        HorizontalOrVerticalLayoutGroup* group =
            c.vertical ? static_cast<HorizontalOrVerticalLayoutGroup*>(
                             groupObject->AddComponent<VerticalLayoutGroup>())
                       : groupObject->AddComponent<HorizontalLayoutGroup>();
        c.configure(*group);
        std::vector<LayoutRect*> placed;
        for (const Child& child : c.children) {
            auto* o = s.Box("Child", groupObject, 0, 0, child.width, child.height);
            auto* e = o->AddComponent<LayoutElement>();
            // No minimum is set, so the two children that prefer a height of 80 can both shrink to
            // 50 in the last case.
            e->preferredWidth = child.width;
            e->preferredHeight = child.height;
            // In the column with one flexible child, the three laid-out children prefer 60 of the
            // 100, and the flexible one takes the other 40 to end 60 high.
            e->flexibleHeight = child.flexibleHeight;
            e->ignoreLayout = child.ignoreLayout;
            o->SetActive(child.active);
            // Mirrors the group's own choice of children, so that indexes match the expected list.
            if (child.active && !child.ignoreLayout)
                placed.push_back(o->GetComponent<LayoutRect>());
        }
        s.Frame();
        // A mismatch must stop the test here, as the loop below indexes both lists.
        ASSERT_EQ(placed.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < placed.size(); ++i) {
            Rect r = placed[i]->worldRect();
            const Placed& e = c.expected[i];
            EXPECT_NEAR(r.x, e.x, 1e-3) << c.name << " child " << i;
            EXPECT_NEAR(r.y, e.y, 1e-3) << c.name << " child " << i;
            EXPECT_NEAR(r.width, e.w, 1e-3) << c.name << " child " << i;
            EXPECT_NEAR(r.height, e.h, 1e-3) << c.name << " child " << i;
        }
    }
}

TEST(LayoutGroupTest, AColumnAsksForItsNestedContent) {
    InterfaceScene s;
    auto* column = s.Box("Column", nullptr, 0, 0, 200, 10);
    auto* v = column->AddComponent<VerticalLayoutGroup>();
    v->childControlWidth = v->childControlHeight = true;
    v->childForceExpandHeight = false;
    v->spacing = 5;
    v->padding = {0, 0, 10, 10};
    // A row inside the column asks for its tallest child.
    auto* row = s.Box("Row", column, 0, 0, 0, 0);
    auto* h = row->AddComponent<HorizontalLayoutGroup>();
    h->childControlHeight = true;
    for (float height : {30.f, 45.f})
        s.Box("Cell", row, 0, 0, 50, 0)->AddComponent<LayoutElement>()->preferredHeight = height;
    s.Box("Line", column, 0, 0, 0, 0)->AddComponent<LayoutElement>()->preferredHeight = 20;
    s.Frame();
    EXPECT_NEAR(GetLayoutSizes(*column, 1).preferred, 10 + 45 + 5 + 20 + 10, 1e-3);
    EXPECT_NEAR(row->GetComponent<LayoutRect>()->rect().width, 200, 1e-3);
}
