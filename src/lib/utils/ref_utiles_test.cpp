/*
 * Tests access to members by name against three kinds of holder: a component with registered
 * fields, a record that lists its members in JsonMembers, and a class-wide value declared at run
 * time. The fixture builds a new engine, a small scene and a log capture for each test, so a case
 * can check the returned result and the logged line together. The last test goes the other way and
 * looks for the fields that refer to a given object.
 */
#include "lib/utils/ref_utiles.h"

#include <gtest/gtest.h>

#include "lib/utils/test_support.h"
#include "platform/behaviour.h"
#include "platform/engine.h"

using namespace platform;
namespace REF = VelkStandardExt::Utiles::REF;
using VelkStandardExt::testing::CapturedLog;

namespace {

class Gauge : public Behaviour {
    MIRELUNE_COMPONENT(Gauge)
  public:
    static inline int created = 0;
    float speed = 1;
    Vector2 offset{2, 3};
    std::string label = "fuel";
    Ref<SceneObject> target;
    std::vector<Ref<SceneObject>> watchers;

  private:
    int secret_ = 7;  // never declared, so never reachable by name
};

// Lookups use the names given here. Neither secret_ nor created is listed, so the first stays
// unknown and the second has to be declared by its test.
MIRELUNE_REGISTER(Gauge, "RefTestGauge", Behaviour, t.Field("speed", &Gauge::speed);
                  t.Field("offset", &Gauge::offset); t.Field("label", &Gauge::label);
                  t.Field("target", &Gauge::target); t.Field("watchers", &Gauge::watchers);)

struct Score {
    int correct = 3;
    std::string name = "pre";
    static constexpr auto JsonMembers() {
        return std::tuple{Field{"correct", &Score::correct}, Field{"name", &Score::name}};
    }
};

struct RefTest : ::testing::Test {
    // Members are built in this order and destroyed in reverse, so the engine is there before the
    // scene objects and outlives the log capture.
    Engine engine;
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* dial = SceneObject::Create("Dial", root);
    SceneObject* lamp = SceneObject::Create("Lamp", root);
    Gauge* gauge = dial->AddComponent<Gauge>();
    CapturedLog log;
};

TEST_F(RefTest, ReadsAndWritesDeclaredMembersAndOneDottedLevel) {
    EXPECT_EQ(*REF::GetObjectValue<float>(*gauge, "speed"), 1.f);
    EXPECT_TRUE(REF::SetObjectValue<float>(*gauge, "speed", 2.5f));
    EXPECT_EQ(gauge->speed, 2.5f);
    EXPECT_EQ(*REF::GetComponentValue<float>(*gauge, "offset.y"), 3.f);
    // A write through a dotted name changes one part of the vector: x becomes 9 and y keeps its 3.
    EXPECT_TRUE(REF::SetComponentValue<float>(*gauge, "offset.x", 9));
    EXPECT_EQ(gauge->offset.x, 9.f);
    EXPECT_EQ(gauge->offset.y, 3.f);
    EXPECT_TRUE(REF::SetObjectValue<std::string>(*gauge, "label", "oil"));
    EXPECT_EQ(gauge->label, "oil");
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(RefTest, MissingPrivateAndMistypedMembersFailWithTheirMessage) {
    // The setter words a missing member differently from the getter: the type, three spaces, then
    // the name.
    struct Case {
        std::function<std::string()> run;
        std::string message;
    } cases[] = {
        {[&] { return REF::GetObjectValue<int>(*gauge, "secret_").error(); },
         "int property not found : secret_"},
        {[&] { return REF::GetComponentValue<float>(*gauge, "offset.q").error(); },
         "float property not found : offset.q"},
        {[&] { return REF::SetObjectValue<int>(*gauge, "missing", 1).error(); },
         "int   missing property not found"},
        {[&] { return REF::GetObjectValue<float>(*gauge, "label").error(); },
         "property value not float"},
        {[&] { return REF::SetObjectValue<std::string>(*gauge, "speed", "fast").error(); },
         "property value not std::string"},
    };
    for (const Case& c : cases) {
        // Lines pile up in the capture, and the comparison below expects exactly one for this
        // case.
        log.lines.clear();
        EXPECT_EQ(c.run(), c.message);
        EXPECT_EQ(log.lines, std::vector<std::string>{c.message});
    }
    EXPECT_EQ(gauge->speed, 1.f);
}

TEST_F(RefTest, RecordsAndClassWideMembers) {
    Score score;
    EXPECT_EQ(*REF::GetObjectValue<int>(score, "correct"), 3);
    EXPECT_TRUE(REF::SetObjectValue<std::string>(score, "name", "post"));
    EXPECT_EQ(score.name, "post");
    // A text is not converted to a number; the call fails and the member keeps its 3.
    EXPECT_FALSE(REF::SetObjectValue<std::string>(score, "correct", "many"));
    EXPECT_EQ(score.correct, 3);

    // The declaration has to come before the lookups by name.
    REF::DeclareStatic(Gauge::StaticType(), "created", &Gauge::created);
    EXPECT_TRUE(REF::SetComponentStaticValue<int>(Gauge::StaticType(), "created", 4));
    EXPECT_EQ(Gauge::created, 4);
    EXPECT_EQ(*REF::GetComponentStaticValue<int>(Gauge::StaticType(), "created"), 4);
    EXPECT_FALSE(REF::GetComponentStaticValue<int>(Gauge::StaticType(), "nothing"));
}

TEST_F(RefTest, FindsWhoRefersToAnObject) {
    SceneObject* other = SceneObject::Create("Other", root);
    Gauge* second = other->AddComponent<Gauge>();
    // The search must also find components on an inactive object.
    other->SetActive(false);
    gauge->target.Reset(lamp);
    second->watchers = {Ref<SceneObject>(dial), Ref<SceneObject>(lamp)};

    auto fields = REF::GetObjectAllFields(*gauge, *lamp);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0]->name, "target");
    auto everywhere = REF::GetInterfaceObjectsAllFields(*lamp);
    ASSERT_EQ(everywhere.size(), 2u);
    EXPECT_EQ(everywhere[0].component, gauge);
    EXPECT_EQ(everywhere[1].component, second);
    EXPECT_EQ(everywhere[1].fieldInfo->name, "watchers");
    // Being the parent of dial does not count as a reference to root.
    EXPECT_TRUE(REF::GetInterfaceObjectAllFields(*dial, *root).empty());
}

}  // namespace
