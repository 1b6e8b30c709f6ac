/*
 * Checks how the record structs travel through the platform JSON layer, using their JsonMembers
 * lists. The tests cover the order of written keys, the round trip of values and nulls, the
 * defaults kept for absent keys, the error path given for wrong shapes and the limit on nesting.
 * SampleReport supplies the filled report for the writing and round-trip tests; the others read
 * short literal texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/course_info_reply.h"
#include "records/get_users_reply.h"
#include "records/login_reply.h"
#include "records/report.h"
#include "records/report_replies.h"

namespace {

// One question asked twice: the first answer picks option 0 and is marked correct, the second is
// unanswered. Name and LastUpdatedAt stay unset so that the tests also see nulls.
Report SampleReport() {
    Report r;
    Question q;
    q.text = "SGN:Numbers/one";
    q.answers = {"واحد", "اثنان"};
    r.questions = {q};
    r.Answers = {ReportAnswer{0, {0}, true, 0, 0, 0}, ReportAnswer{0, {}, false, 0, 0, 0}};
    r.Score = 50;
    r.CreatedAt = "1700000000000";
    return r;
}

// Collects the keys in the order the Json object iterates them, which is what the order checks
// compare.
std::vector<std::string> Keys(const platform::Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

// The computed count leads the object because it is listed first in Report::JsonMembers.
TEST(JsonRecords, WriterPutsComputedMembersFirstThenDeclarationOrder) {
    platform::Json json = platform::ToJson(SampleReport());
    EXPECT_EQ(Keys(json), (std::vector<std::string>{"CorrectAnsCount", "ID", "Name", "Score",
                                                    "questions", "Answers", "QuizType", "CreatedAt",
                                                    "LastUpdatedAt", "version"}));
    EXPECT_EQ(json["CorrectAnsCount"], 1);
    EXPECT_TRUE(json["Name"].is_null());
    EXPECT_EQ(Keys(json["questions"][0]),
              (std::vector<std::string>{"arabictext", "text", "correctAnswer", "weaponIndex",
                                        "answers", "currentBankName"}));
    EXPECT_TRUE(json["questions"][0]["currentBankName"].is_null());
    // rfind with start position 0 can match only at the beginning, so this checks the prefix of
    // the text itself, not only the parsed object.
    EXPECT_EQ(platform::WriteJson(SampleReport()).rfind("{\"CorrectAnsCount\":1,", 0), 0u);
}

TEST(JsonRecords, RoundTripKeepsValuesAndNulls) {
    std::string error;
    Report back;
    ASSERT_TRUE(platform::ReadJson(platform::WriteJson(SampleReport()), back, error)) << error;
    // Comparing the written texts covers each listed member at once, nulls included.
    EXPECT_EQ(platform::WriteJson(back), platform::WriteJson(SampleReport()));
    EXPECT_FALSE(back.LastUpdatedAt.has_value());
    EXPECT_EQ(back.questions.at(0).answers.at(0), "واحد");
}

TEST(JsonRecords, ReaderSkipsUnknownAndComputedKeysAndKeepsDefaults) {
    std::string error;
    Report r;
    ASSERT_TRUE(platform::ReadJson(
        R"({"CorrectAnsCount":7,"Extra":{"a":[1]},"Score":80,"currentBankName":"x"})", r, error))
        << error;
    EXPECT_EQ(r.Score, 80);
    // The 7 in the input is ignored: the count is worked out from Answers, which is empty here.
    EXPECT_EQ(r.CorrectAnsCount(), 0);
    EXPECT_EQ(r.version, 0);
    EXPECT_TRUE(r.questions.empty());

    LoginReply login;
    ASSERT_TRUE(platform::ReadJson(R"({"token":"t","error":null})", login, error)) << error;
    EXPECT_EQ(login.role, -1);
    EXPECT_FALSE(login.error.has_value());
}

TEST(JsonRecords, NullableContainersRoundTripAsNull) {
    SyncReportReply reply;
    reply.Time = "5";
    // Unset optionals are written as null rather than left out, lists included.
    EXPECT_EQ(platform::WriteJson(reply), R"({"Reports":null,"Time":"5","Error":null})");
    CourseInfoReply course;
    std::string error;
    ASSERT_TRUE(platform::ReadJson(R"({"courseInfo":{"courseID":4,"lessons":["a"]},"Error":""})",
                                   course, error));
    ASSERT_TRUE(course.courseInfo.has_value());
    EXPECT_EQ(course.courseInfo->courseID, 4);
    EXPECT_EQ(course.courseInfo->lessons, std::vector<std::string>{"a"});
}

// Each row must fail, and the error must contain the path of the offending member. The integers
// 2147483648 and -2147483649 lie one step outside the 32-bit range at either end.
TEST(JsonRecords, ReaderRefusesWrongShapesWithTheMemberPath) {
    struct Case {
        const char* text;
        const char* where;
    } cases[] = {
        {R"({"Score":"80"})", "Score"},
        {R"({"Score":2147483648})", "Score"},
        {R"({"Score":-2147483649})", "Score"},
        {R"({"Score":1.5})", "Score"},
        {R"({"Score":1e400})", ""},
        {R"({"Score":99999999999999999999999})", "Score"},
        {R"({"questions":null})", "questions"},
        {R"({"questions":[{"answers":[null]}]})", "questions[0].answers[0]"},
        {R"({"Answers":[{"correct":1}]})", "Answers[0].correct"},
        {R"({"Name":5})", "Name"},
        {R"([])", ""},
        {R"({"Score":)", ""},
    };
    for (const auto& c : cases) {
        // A fresh report and error per case, so nothing left by one failed read can affect the
        // next.
        Report r;
        std::string error;
        EXPECT_FALSE(platform::ReadJson(c.text, r, error)) << c.text;
        // An empty `where` is found in any text, so those rows check only that reading fails.
        EXPECT_NE(error.find(c.where), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(JsonRecords, DeepNestingIsRefusedBeforeParsing) {
    std::string deep(100000, '[');
    std::string error;
    EXPECT_FALSE(platform::ParseJson(deep, error).has_value());
    // Brackets inside the string do not count: the outer object, the array and the inner object
    // make 3.
    EXPECT_EQ(platform::JsonDepth(R"({"a":"[[[[","b":[{}]})"), 3);
    // Exactly kMaxJsonDepth nested arrays still parse, so the limit itself is allowed.
    std::string ok =
        std::string(platform::kMaxJsonDepth, '[') + std::string(platform::kMaxJsonDepth, ']');
    EXPECT_TRUE(platform::ParseJson(ok, error).has_value());
}

TEST(JsonRecords, UsersReplyReadsTheAccountList) {
    GetUsersReply reply;
    std::string error;
    ASSERT_TRUE(platform::ReadJson(
        R"({"Users":[{"userID":"u1","name":"N","password":"h=="}],"Error":null})", reply, error));
    ASSERT_TRUE(reply.Users.has_value());
    EXPECT_EQ(reply.Users->at(0).userID, "u1");
    UserReportReply list;
    ASSERT_TRUE(platform::ReadJson(
        R"({"result":[{"userID":"u","answers":[{"id":3,"data":{"Score":5}}]}]})", list, error));
    // A whole Report nested three levels down is read by the same member lists, and its absent
    // keys keep their defaults.
    EXPECT_EQ(list.result->at(0).answers.at(0).data.Score, 5);
}

}  // namespace
