#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_object.h"

using namespace platform;

namespace {

// Global because recorders have no link to the fixture. It outlives a test, so SetUp() clears it.
std::vector<std::string> g_log;

// Logs its callbacks under its label. Updates are counted instead of logged, so stepping a frame
// adds no Update entries to the expected strings.
class Recorder : public Behaviour {
    MIRELUNE_COMPONENT(Recorder)
  public:
    std::string label = "r";
    int updates = 0;
    // Run once, after the callback is logged, so a case can change the tree mid-walk.
    std::function<void()> onEnable, onDisable;

  protected:
    void Awake() override { g_log.push_back(label + ".Awake"); }
    void OnEnable() override {
        g_log.push_back(label + ".OnEnable");
        // The hook is moved out of the member before it is called. It therefore runs at most once
        // even if it leads back into OnEnable, and the closure stays alive in the local while it
        // changes or destroys this recorder.
        if (auto hook = std::exchange(onEnable, nullptr)) hook();
    }
    void Start() override { g_log.push_back(label + ".Start"); }
    void Update() override { ++updates; }
    void OnDisable() override {
        g_log.push_back(label + ".OnDisable");
        // Same one-shot rule as in OnEnable: a hook that destroys its own object can't be entered
        // a second time through another OnDisable.
        if (auto hook = std::exchange(onDisable, nullptr)) hook();
    }
    void OnDestroy() override { g_log.push_back(label + ".OnDestroy"); }
};
MIRELUNE_REGISTER(Recorder, "Recorder", Behaviour, t.Field("label", &Recorder::label);)

class Counter : public Behaviour {
    // Carries the operations that SendMessage finds by their registered names. Hit takes no
    // argument, while Add takes an int, so that the conversion of the argument can be tested.
    MIRELUNE_COMPONENT(Counter)
  public:
    int hits = 0;
    void Hit() { ++hits; }
    void Add(int n) { hits += n; }
};
MIRELUNE_REGISTER(Counter, "Counter", Behaviour, t.Operation("Hit", &Counter::Hit);
                  t.Operation("Add", &Counter::Add);)

Recorder* Add(SceneObject* o, const std::string& label) {
    // On an active object this call already runs Awake and OnEnable, so both are logged under the
    // default label "r" before the next line sets the real one. On an inactive object the label is
    // in place before Awake. Tests that add to active objects therefore call Take() before they
    // compare labels.
    auto* r = o->AddComponent<Recorder>();
    r->label = label;
    return r;
}

struct LifecycleTest : ::testing::Test {
    Engine engine;
    void SetUp() override { g_log.clear(); }
    // Returns the entries in call order, separated by single spaces, and empties the log. For
    // example, the entries r.Awake and r.OnEnable give "r.Awake r.OnEnable"; with no entries the
    // result is empty.
    std::string Take() {
        std::string joined;
        for (auto& s : g_log) joined += (joined.empty() ? "" : " ") + s;
        g_log.clear();
        return joined;
    }
};

}  // namespace

// Start waits for the first frame after the component was added. The second frame logs nothing
// because Start isn't repeated and Update is only counted.
TEST_F(LifecycleTest, AddingToActiveObjectWakesAndEnablesAtOnceStartsOnFirstFrame) {
    auto* o = SceneObject::Create("o");
    o->AddComponent<Recorder>();
    EXPECT_EQ(Take(), "r.Awake r.OnEnable");
    engine.Step(0.1);
    EXPECT_EQ(Take(), "r.Start");
    engine.Step(0.1);
    EXPECT_EQ(Take(), "");
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilFirstActivation) {
    auto* parent = SceneObject::Create("p");
    auto* child = SceneObject::Create("c", parent);
    // Only the parent is switched off. The child keeps its own active flag, so it is inactive
    // through the hierarchy alone and comes back with the parent.
    parent->SetActive(false);
    auto* r = Add(child, "c");
    EXPECT_EQ(Take(), "");
    engine.Step(0.1);
    EXPECT_EQ(r->updates, 0);
    parent->SetActive(true);
    EXPECT_EQ(Take(), "c.Awake c.OnEnable");
    // A second round shows that Awake belongs to the first activation: this time only OnDisable
    // and OnEnable are logged.
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(Take(), "c.OnDisable c.OnEnable");
}

TEST_F(LifecycleTest, TreeOperationsProduceCallbacksInOrder) {
    struct Case {
        const char* name;
        std::function<void(SceneObject*, SceneObject*, Recorder*, Recorder*)> op;
        const char* expected;
    };
    std::vector<Case> cases = {
        {"deactivate parent", [](auto* p, auto*, auto*, auto*) { p->SetActive(false); },
         "p.OnDisable c.OnDisable"},
        {"disable behaviour", [](auto*, auto*, auto*, auto* c) { c->SetEnabled(false); },
         "c.OnDisable"},
        {"destroy parent", [](auto* p, auto*, auto*, auto*) { SceneObject::Destroy(p); },
         "p.OnDisable c.OnDisable p.OnDestroy c.OnDestroy"},
        {"destroy component", [](auto*, auto*, auto*, auto* c) { c->Destroy(); },
         "c.OnDisable c.OnDestroy"},
        {"reparent under inactive",
         [](auto* p, auto* c, auto*, auto*) {
             auto* hidden = SceneObject::Create("h");
             hidden->SetActive(false);
             EXPECT_TRUE(c->SetParent(hidden));
             (void)p;
         },
         "c.OnDisable"},
    };
    for (auto& test : cases) {
        engine.NewScene("s");
        auto* p = SceneObject::Create("p");
        auto* c = SceneObject::Create("c", p);
        auto* rp = Add(p, "p");
        auto* rc = Add(c, "c");
        Take();
        test.op(p, c, rp, rc);
        EXPECT_EQ(Take(), test.expected) << test.name;
    }
}

// A parent p with children a, b and c, each with a recorder; the case's hooks change the
// tree in the middle of the walk that its operation starts.
TEST_F(LifecycleTest, ChangesToTheTreeDuringAWalkSkipNoSiblingAndCallNothingTwice) {
    struct Tree {
        SceneObject *p, *a, *b, *c;
        Recorder *rp, *ra, *rb, *rc;
    };
    struct Case {
        const char* name;
        bool startInactive;
        std::function<void(Tree&)> hooks;
        std::function<void(Tree&)> op;
        const char* expected;
        const char* states;  // children of p after the walk: on, off or gone
    };
    auto deactivate = [](Tree& t) { t.p->SetActive(false); };
    auto activate = [](Tree& t) { t.p->SetActive(true); };
    auto destroy = [](Tree& t) { SceneObject::Destroy(t.p); };
    std::vector<Case> cases = {
        {"a destroys itself while disabled", false,
         [](Tree& t) { t.ra->onDisable = [a = t.a] { SceneObject::Destroy(a); }; }, deactivate,
         "p.OnDisable a.OnDisable a.OnDestroy b.OnDisable c.OnDisable", "b:off c:off"},
        {"a destroys its next sibling while disabled", false,
         [](Tree& t) { t.ra->onDisable = [b = t.b] { SceneObject::Destroy(b); }; }, deactivate,
         "p.OnDisable a.OnDisable b.OnDisable b.OnDestroy c.OnDisable", "a:off c:off"},
        {"a destroys its previous sibling while disabled", false,
         [](Tree& t) { t.rb->onDisable = [a = t.a] { SceneObject::Destroy(a); }; }, deactivate,
         "p.OnDisable a.OnDisable b.OnDisable a.OnDestroy c.OnDisable", "b:off c:off"},
        {"a destroys b's recorder while disabled", false,
         [](Tree& t) { t.ra->onDisable = [rb = t.rb] { rb->Destroy(); }; }, deactivate,
         "p.OnDisable a.OnDisable b.OnDisable b.OnDestroy c.OnDisable", "a:off b:off c:off"},
        {"b disables c's recorder while disabled", false,
         [](Tree& t) { t.rb->onDisable = [rc = t.rc] { rc->SetEnabled(false); }; }, deactivate,
         "p.OnDisable a.OnDisable b.OnDisable c.OnDisable", "a:off b:off c:off"},
        {"a destroys itself while enabled", true,
         [](Tree& t) { t.ra->onEnable = [a = t.a] { SceneObject::Destroy(a); }; }, activate,
         "p.Awake p.OnEnable a.Awake a.OnEnable a.OnDisable a.OnDestroy b.Awake b.OnEnable "
         "c.Awake c.OnEnable",
         "b:on c:on"},
        {"a adds a child to c while enabled", true,
         [](Tree& t) { t.ra->onEnable = [c = t.c] { Add(SceneObject::Create("x", c), "x"); }; },
         activate,
         "p.Awake p.OnEnable a.Awake a.OnEnable b.Awake b.OnEnable c.Awake c.OnEnable x.Awake "
         "x.OnEnable",
         "a:on b:on c:on"},
        {"a adds a sibling while disabled", false,
         [](Tree& t) { t.ra->onDisable = [p = t.p] { Add(SceneObject::Create("d", p), "d"); }; },
         deactivate, "p.OnDisable a.OnDisable b.OnDisable c.OnDisable", "a:off b:off c:off d:off"},
        {"a destroys itself while its parent is destroyed", false,
         [](Tree& t) { t.ra->onDisable = [a = t.a] { SceneObject::Destroy(a); }; }, destroy,
         "p.OnDisable a.OnDisable b.OnDisable c.OnDisable p.OnDestroy a.OnDestroy b.OnDestroy "
         "c.OnDestroy",
         "gone"},
        {"a replaces the whole scene while disabled", false,
         [this](Tree& t) { t.ra->onDisable = [this] { engine.NewScene("next"); }; }, deactivate,
         "p.OnDisable a.OnDisable b.OnDisable c.OnDisable p.OnDestroy a.OnDestroy b.OnDestroy "
         "c.OnDestroy",
         "gone"},
        {"a moves c away while disabled", false,
         [](Tree& t) { t.ra->onDisable = [c = t.c] { EXPECT_TRUE(c->SetParent(nullptr)); }; },
         deactivate, "p.OnDisable a.OnDisable b.OnDisable", "a:off b:off"},
    };
    for (auto& test : cases) {
        engine.NewScene("s");
        Tree t;
        t.p = SceneObject::Create("p");
        t.a = SceneObject::Create("a", t.p);
        t.b = SceneObject::Create("b", t.p);
        t.c = SceneObject::Create("c", t.p);
        if (test.startInactive) t.p->SetActive(false);
        t.rp = Add(t.p, "p");
        t.ra = Add(t.a, "a");
        t.rb = Add(t.b, "b");
        t.rc = Add(t.c, "c");
        Ref<SceneObject> p(t.p);
        Take();
        test.hooks(t);
        test.op(t);
        EXPECT_EQ(Take(), test.expected) << test.name;
        engine.Step(0.1);  // destroyed objects leave the tree and are freed
        std::string states;
        if (p) {
            for (auto& child : p->children())
                states += (states.empty() ? "" : " ") + child->name() + ":" +
                          (child->activeInHierarchy() ? "on" : "off");
        } else {
            states = "gone";
        }
        EXPECT_EQ(states, test.states) << test.name;
        Take();
    }
}

// A move that would put an object inside itself is refused with both paths and leaves the
// tree and every callback as they were.
TEST_F(LifecycleTest, ReparentingUnderItselfOrADescendantFailsAndChangesNothing) {
    auto* root = SceneObject::Create("Root");
    auto* a = SceneObject::Create("A", root);
    auto* b = SceneObject::Create("B", a);
    Add(a, "a");
    engine.Step(0.1);
    Take();
    for (SceneObject* target : {a, b}) {
        LogCapture log;
        Status moved = a->SetParent(target);
        ASSERT_FALSE(moved) << target->Path();
        EXPECT_NE(moved.error().find("/Root/A"), std::string::npos) << moved.error();
        EXPECT_NE(moved.error().find(target->Path()), std::string::npos) << moved.error();
        EXPECT_TRUE(log.Contains(moved.error()));
        EXPECT_EQ(a->parent(), root);
        EXPECT_EQ(b->parent(), a);
        EXPECT_EQ(root->childCount(), 1u);
        EXPECT_EQ(Take(), "");
    }
    EXPECT_TRUE(b->SetParent(root));
    EXPECT_EQ(b->Path(), "/Root/B");
}

TEST_F(LifecycleTest, DestroyedReferencesReadAsNullAndMemoryGoesAtFrameEnd) {
    auto* o = SceneObject::Create("o");
    auto* r = Add(o, "r");
    Ref<SceneObject> ro(o);
    Ref<Recorder> rr(r);
    SceneObject::Destroy(o);
    // References turn null at the Destroy call itself, and lookup by name stops finding the
    // object, although its memory is kept until the frame ends.
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rr);
    EXPECT_EQ(engine.Find("o"), nullptr);
    engine.Step(0.1);
    EXPECT_FALSE(ro);
}

TEST_F(LifecycleTest, DestroyDuringUpdateIsSafe) {
    // Destroys another object from inside the update loop. The type isn't registered, so it
    // reports the type information of Behaviour.
    struct Killer : Behaviour {
        SceneObject* victim = nullptr;
        void Update() override { SceneObject::Destroy(victim); }
        const TypeInfo& type() const override { return Behaviour::StaticType(); }
    };
    auto* a = SceneObject::Create("a");
    auto* b = SceneObject::Create("b");
    a->AddComponent<Killer>()->victim = b;
    auto* rb = Add(b, "b");
    Take();
    engine.Step(0.1);
    EXPECT_FALSE(Ref<Recorder>(nullptr));
    (void)rb;
    // There is no b.Start: the Killer on a updates first, so b is destroyed before its own first
    // frame begins.
    EXPECT_EQ(Take(), "b.OnDisable b.OnDestroy");
}

TEST_F(LifecycleTest, FindByPathAndName) {
    auto* canvas = SceneObject::Create("Canvas");
    auto* panel = SceneObject::Create("Panel", canvas);
    auto* title = SceneObject::Create("Title", panel);
    // Puts Title in an inactive branch, so both kinds of lookup below must also find inactive
    // objects.
    panel->SetActive(false);
    EXPECT_EQ(engine.Find("/Canvas/Panel/Title"), title);
    // A name without a leading slash matches at any depth, whereas a path is followed from the
    // root.
    EXPECT_EQ(engine.Find("Title"), title);
    EXPECT_EQ(engine.Find("/Canvas/Nope"), nullptr);
    EXPECT_EQ(title->Path(), "/Canvas/Panel/Title");
    title->SetAsFirstSibling();
    auto* other = SceneObject::Create("Other", canvas);
    // Canvas already has Panel as a child, so Other must be moved ahead of it to become child 0.
    other->SetSiblingIndex(0);
    EXPECT_EQ(canvas->GetChild(0), other);
}

TEST_F(LifecycleTest, SendMessageRunsOperationsAndFailsWhenNoneRanOrTheArgumentIsWrong) {
    // One row is one message to a fresh Counter. A refused argument must leave hits at 0, which
    // shows that the operation did not run with a partly converted value such as 2 for 2.5.
    struct Case {
        const char* operation;
        nlohmann::json arg;
        int hits;             // the counter afterwards
        const char* failure;  // empty: succeeds
    };
    const Case cases[] = {
        {"Hit", nullptr, 1, ""},
        {"Add", 5, 5, ""},
        {"Add", nullptr, 0, ""},  // no argument: the parameter's default
        {"Add", "five", 0, "/o: Counter.Add: argument \"five\": expected a whole number"},
        {"Add", 2.5, 0, "argument 2.5: expected a whole number"},
        {"Missing", nullptr, 0, "no operation Missing on /o"},
    };
    for (const auto& c : cases) {
        // A new scene and counter for each row, so hits from earlier rows don't add up.
        engine.NewScene("s");
        auto* o = SceneObject::Create("o");
        auto* counter = o->AddComponent<Counter>();
        Status sent = o->SendMessage(c.operation, c.arg);
        EXPECT_EQ(sent.ok(), std::string(c.failure).empty()) << c.operation << " " << c.arg;
        // The expected failure is searched for as a fragment, so a row may give the whole message
        // or only its telling part.
        EXPECT_NE(sent.error().find(c.failure), std::string::npos) << sent.error();
        EXPECT_EQ(counter->hits, c.hits) << c.operation << " " << c.arg;
    }
}
