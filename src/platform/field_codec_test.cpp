/*
 * Reads the same JSON text once as a scene field and once as a record member, and expects the same
 * value or the same refusal from both. Each line of the test names a text and the reason it must
 * be refused, empty when it must be accepted.
 */
#include "platform/field_codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/json.h"

using namespace platform;

namespace {

// A scene field and a record member read the same JSON the same way: same value, same refusal.
template <class T>
void ExpectSameReading(const char* text, const char* failure) {
    const nlohmann::json sceneValue = nlohmann::json::parse(text);
    const Json recordValue = Json::parse(text);
    // Both start zeroed or empty, so the final comparison also holds after a refusal that leaves
    // them untouched.
    T field{}, member{};
    LoadContext context;
    const std::string fieldError = FieldCodec<T>::Read(sceneValue, field, context);
    std::string memberError;
    const bool memberOk = FromJson(recordValue, member, memberError);
    EXPECT_EQ(fieldError, failure) << text;
    EXPECT_EQ(memberOk, std::string(failure).empty()) << text;
    if (!memberOk) {
        // The record reader puts the place of the error before the shared reason.
        EXPECT_EQ(memberError, std::string("value: ") + failure) << text;
    }
    EXPECT_EQ(field, member) << text;
}

}  // namespace

TEST(FieldCodec, SceneFieldsAndRecordsShareOneStrictness) {
    ExpectSameReading<int>("42", "");
    ExpectSameReading<int>("-7", "");
    ExpectSameReading<int>("2.5", "expected a whole number");
    ExpectSameReading<int>("\"3\"", "expected a whole number");
    // This is 2 to the power 32, too large for a 32-bit int.
    ExpectSameReading<int>("4294967296", "number out of range");
    ExpectSameReading<std::uint8_t>("-1", "number out of range");
    // One above the largest 8-bit value, 255.
    ExpectSameReading<std::uint8_t>("256", "number out of range");
    ExpectSameReading<float>("2.5", "");
    ExpectSameReading<float>("3", "");
    ExpectSameReading<float>("true", "expected a number");
    ExpectSameReading<bool>("true", "");
    ExpectSameReading<bool>("1", "expected true or false");
    ExpectSameReading<std::string>("\"text\"", "");
    ExpectSameReading<std::string>("7", "expected a text");
    ExpectSameReading<std::string>("null", "expected a text");
}
