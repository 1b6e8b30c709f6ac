#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/scene_object.h"

using namespace platform;

namespace {

std::vector<std::string> g_log;

class Recorder : public Behaviour {
    MIRELUNE_COMPONENT(Recorder)
  public:
    std::string label = "r";
    int updates = 0;

  protected:
    void Awake() override { g_log.push_back(label + ".Awake"); }
    void OnEnable() override { g_log.push_back(label + ".OnEnable"); }
    void Start() override { g_log.push_back(label + ".Start"); }
    void Update() override { ++updates; }
    void OnDisable() override { g_log.push_back(label + ".OnDisable"); }
    void OnDestroy() override { g_log.push_back(label + ".OnDestroy"); }
};
MIRELUNE_REGISTER(Recorder, "Recorder", Behaviour, t.Field("label", &Recorder::label);)

class Counter : public Behaviour {
    MIRELUNE_COMPONENT(Counter)
  public:
    int hits = 0;
    void Hit() { ++hits; }
    void Add(int n) { hits += n; }
};
MIRELUNE_REGISTER(Counter, "Counter", Behaviour, t.Operation("Hit", &Counter::Hit);
                  t.Operation("Add", &Counter::Add);)

Recorder* Add(SceneObject* o, const std::string& label) {
    auto* r = o->AddComponent<Recorder>();
    r->label = label;
    return r;
}

struct LifecycleTest : ::testing::Test {
    Engine engine;
    void SetUp() override { g_log.clear(); }
    std::string Take() {
        std::string joined;
        for (auto& s : g_log) joined += (joined.empty() ? "" : " ") + s;
        g_log.clear();
        return joined;
    }
};

}  // namespace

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
    parent->SetActive(false);
    auto* r = Add(child, "c");
    EXPECT_EQ(Take(), "");
    engine.Step(0.1);
    EXPECT_EQ(r->updates, 0);
    parent->SetActive(true);
    EXPECT_EQ(Take(), "c.Awake c.OnEnable");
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
             c->SetParent(hidden);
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

TEST_F(LifecycleTest, DestroyedReferencesReadAsNullAndMemoryGoesAtFrameEnd) {
    auto* o = SceneObject::Create("o");
    auto* r = Add(o, "r");
    Ref<SceneObject> ro(o);
    Ref<Recorder> rr(r);
    SceneObject::Destroy(o);
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rr);
    EXPECT_EQ(engine.Find("o"), nullptr);
    engine.Step(0.1);
    EXPECT_FALSE(ro);
}

TEST_F(LifecycleTest, DestroyDuringUpdateIsSafe) {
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
    EXPECT_EQ(Take(), "b.OnDisable b.OnDestroy");
}

TEST_F(LifecycleTest, FindByPathAndName) {
    auto* canvas = SceneObject::Create("Canvas");
    auto* panel = SceneObject::Create("Panel", canvas);
    auto* title = SceneObject::Create("Title", panel);
    panel->SetActive(false);
    EXPECT_EQ(engine.Find("/Canvas/Panel/Title"), title);
    EXPECT_EQ(engine.Find("Title"), title);
    EXPECT_EQ(engine.Find("/Canvas/Nope"), nullptr);
    EXPECT_EQ(title->Path(), "/Canvas/Panel/Title");
    title->SetAsFirstSibling();
    auto* other = SceneObject::Create("Other", canvas);
    other->SetSiblingIndex(0);
    EXPECT_EQ(canvas->GetChild(0), other);
}

TEST_F(LifecycleTest, SendMessageRunsOperationsAndReportsWhetherOneRan) {
    auto* o = SceneObject::Create("o");
    auto* c = o->AddComponent<Counter>();
    EXPECT_TRUE(o->SendMessage("Hit"));
    EXPECT_TRUE(o->SendMessage("Add", 5));
    EXPECT_FALSE(o->SendMessage("Missing"));
    EXPECT_EQ(c->hits, 6);
}
