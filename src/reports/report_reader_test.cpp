// The streaming report reader against the record reader it stands in for: the same texts
// are accepted, give the same report, and are refused for the same member.
#include "reports/report_reader.h"

#include <gtest/gtest.h>

#include "platform/json.h"
#include "reports/report_test_support.h"

namespace {

// Neither reader is checked against fixed results here; the record reader's verdict, output and
// message are the measure for the streaming one.
TEST(ReportReader, AcceptsAndRefusesWhatTheRecordReaderDoes) {
    Report full = reports_test::MadeReport(3, 2, 1);
    full.Name = "x";
    full.CreatedAt = "1767000000000";
    // Quotes, a backslash and letters outside ASCII make the written text carry escapes and
    // multi-byte characters, which the reader must give back unchanged.
    full.questions[1].arabictext = "سؤال \"مقتبس\" \\ \u00e9";
    full.Answers[2].optionIndex.clear();
    const std::string written = platform::WriteJson(full);
    // The object around these 70 arrays makes 71 open containers, while the last case reaches 63.
    const std::string deep = std::string(70, '[') + std::string(70, ']');
    const std::string cases[] = {
        written,
        "{}",
        R"({"ID":7,"ID":8,"Answers":[{"optionIndex":[1]}],"Answers":[]})",  // the last one wins
        R"({"Score":"x","Score":5})",
        R"({"Score":5,"Score":"x"})",
        R"({"Answers":[{"correct":1,"correct":true}],"Score":1})",
        R"({"Answers":[{"correct":1}],"Answers":[]})",
        R"({"Answers":{"a":[1]},"Answers":[{"optionIndex":[2]}]})",
        R"({"questions":[{"answers":[1,{"x":[]}]},{"text":"ok"}]})",
        R"({"unknown":{"a":[1,{"b":null}],"c":"d"},"CorrectAnsCount":"ignored","Score":5})",
        R"({"questions":[{"text":null,"answers":["a","b"],"currentBankName":"kept out"}]})",
        R"({"Name":null,"CreatedAt":null,"version":2147483647,"QuizType":-2147483648})",
        R"({"Score":2147483648})",
        R"({"Score":-2147483649})",
        R"({"Score":1.0})",
        R"({"Score":"5"})",
        R"({"Name":5})",
        R"({"Answers":null})",
        R"({"Answers":[3]})",
        R"({"Answers":[{"correct":1}]})",
        R"({"Answers":[{"optionIndex":[null]}]})",
        R"({"questions":[{"answers":[1]}]})",
        R"({"questions":{}})",
        "[1,2]",
        "\"text\"",
        "null",
        "{\"Score\":1",
        "{\"Score\":1} trailing",
        "",
        "{\"Name\":\"\xff\"}",
        "{\"x\":" + deep + "}",
        "{\"x\":" + std::string(62, '[') + std::string(62, ']') + "}",
    };
    for (const std::string& text : cases) {
        Report viaRecord, viaStream;
        std::string recordError, streamError;
        const bool recordOk = platform::ReadJson(text, viaRecord, recordError);
        const bool streamOk = report_file::ReadReport(text, viaStream, streamError);
        // Stops at the first text on which the two disagree, since there is then no common result
        // to compare.
        ASSERT_EQ(streamOk, recordOk) << text << "\n" << recordError << " / " << streamError;
        if (recordOk) {
            // Comparing the written JSON covers the members that WriteJson puts out without
            // listing them here.
            EXPECT_EQ(platform::WriteJson(viaStream), platform::WriteJson(viaRecord)) << text;
        } else {
            // The member named in the record reader's message (its last part) is named too.
            std::string member = recordError.substr(0, recordError.find(':'));
            // Cuts a path down to its last name: "Answers[0].correct" becomes "correct", and the
            // next line turns a name such as "Answers[3]" into "Answers". A plain message without
            // a colon, dot or bracket stays whole and must then occur in the other message.
            member = member.substr(member.find_last_of('.') + 1);
            member = member.substr(0, member.find('['));
            // The name "value" stands for the text as a whole, so there is no member to look for.
            if (member != "value") {
                EXPECT_NE(streamError.find(member), std::string::npos)
                    << text << "\n"
                    << recordError << " / " << streamError;
            }
        }
    }
}

}  // namespace
