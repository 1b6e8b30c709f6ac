/*
 * Runs the XML reader from text to finished record, using a record that mixes single values, a
 * nullable text, a list of texts and a list of nested records. A result has two layers, which the
 * tests check in order: first whether reading succeeded, then whether the document had a root
 * element at all. Failures are matched by a part of their message, which also fixes the member
 * path given in it.
 */
#include "lib/utils/xml_utiles.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace VelkStandardExt::Utiles {
namespace {

struct Answer {
    std::string text;
    bool correct = false;
    static constexpr auto JsonMembers() {
        return std::tuple{platform::Field{"text", &Answer::text},
                          platform::Field{"correct", &Answer::correct}};
    }
};

// The defaults of title, count and note are unlikely as input, so a member that was never written
// shows up. `level` is an unsigned char to give the range check a narrow type.
struct QuizSheet {
    std::string title = "untitled";
    int count = -1;
    unsigned char level = 0;
    double weight = 0;
    // Starts with a text so that a null result proves the nil mark was applied.
    std::optional<std::string> note = "unset";
    std::vector<std::string> tags;
    std::vector<Answer> answers;
    static constexpr auto JsonMembers() {
        return std::tuple{platform::Field{"title", &QuizSheet::title},
                          platform::Field{"count", &QuizSheet::count},
                          platform::Field{"level", &QuizSheet::level},
                          platform::Field{"weight", &QuizSheet::weight},
                          platform::Field{"note", &QuizSheet::note},
                          platform::Field{"tags", &QuizSheet::tags},
                          platform::Field{"answers", &QuizSheet::answers}};
    }
};

TEST(XMLUtilesTest, ReadsElementsAttributesListsAndNestedRecords) {
    // Covers `count` as an attribute of the root, an unknown element, and list items whose own
    // names are not looked at, <string> and <Answer> alike.
    auto sheet = XMLUtiles::XMLToObj<QuizSheet>(R"(<?xml version="1.0" encoding="utf-8"?>
<QuizSheet count="20" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <title>Colours &amp; numbers</title>
  <weight> 2.5 </weight>
  <note xsi:nil="true"/>
  <extra><deep>skipped</deep></extra>
  <tags><string>أحمر</string><string>blue</string></tags>
  <answers>
    <Answer><text>yes</text><correct>true</correct></Answer>
    <Answer correct="0"><text><![CDATA[<no>]]></text></Answer>
  </answers>
</QuizSheet>)");
    ASSERT_TRUE(sheet) << sheet.error();
    ASSERT_TRUE(*sheet);
    const QuizSheet& s = **sheet;
    EXPECT_EQ(s.title, "Colours & numbers");
    EXPECT_EQ(s.count, 20);
    EXPECT_EQ(s.level, 0);  // missing: left as it was
    // The spaces around the number in the document are trimmed before it is read.
    EXPECT_EQ(s.weight, 2.5);
    EXPECT_EQ(s.note, std::nullopt);
    EXPECT_EQ(s.tags, (std::vector<std::string>{"أحمر", "blue"}));
    ASSERT_EQ(s.answers.size(), 2u);
    EXPECT_TRUE(s.answers[0].correct);
    // CDATA content arrives as plain text, with its angle brackets kept.
    EXPECT_EQ(s.answers[1].text, "<no>");
    EXPECT_FALSE(s.answers[1].correct);
}

TEST(XMLUtilesTest, RefusesWhatDoesNotFit) {
    // The cases fail at different stages. 300 is a valid whole number for ReadInteger and is
    // refused only when the JSON is loaded into the unsigned char. A list given as an attribute
    // reaches ReadValue without a node, hence "expected an element". The last two never get past
    // the parser.
    struct Case {
        std::string xml;
        std::string error;  // a part of the expected message
    } cases[] = {
        {"<QuizSheet><count>many</count></QuizSheet>", "QuizSheet.count: expected a whole number"},
        {"<QuizSheet><count>3.5</count></QuizSheet>", "expected a whole number"},
        {"<QuizSheet><level>300</level></QuizSheet>", "QuizSheet.level: number out of range"},
        {"<QuizSheet><weight>inf</weight></QuizSheet>", "expected a number"},
        {"<QuizSheet><answers><Answer><correct>maybe</correct></Answer></answers></QuizSheet>",
         "QuizSheet.answers[0].correct: expected true or false"},
        {"<QuizSheet answers=\"x\"/>", "QuizSheet.answers: expected an element"},
        {"<QuizSheet><title>open", "malformed XML"},
        {"<a></b>", "malformed XML"},
    };
    for (const Case& c : cases) {
        auto sheet = XMLUtiles::XMLToObj<QuizSheet>(c.xml);
        // Has to stop the test here, because the next check reads the error, which only a failed
        // result holds.
        ASSERT_FALSE(sheet) << c.xml;
        EXPECT_NE(sheet.error().find(c.error), std::string::npos)
            << c.xml << " -> " << sheet.error();
    }
}

// Text with no root element counts as success with an empty optional, so callers must test both
// layers before using the record.
TEST(XMLUtilesTest, DocumentWithoutRootYieldsNothing) {
    for (const char* xml : {"", "<?xml version=\"1.0\"?>", "<!-- only a comment -->"}) {
        auto sheet = XMLUtiles::XMLToObj<QuizSheet>(xml);
        ASSERT_TRUE(sheet) << sheet.error();
        EXPECT_FALSE(*sheet) << xml;
    }
}

TEST(XMLUtilesTest, EntitiesNeverReachOutsideTheDocument) {
    auto sheet = XMLUtiles::XMLToObj<QuizSheet>(R"(<?xml version="1.0"?>
<!DOCTYPE QuizSheet [ <!ENTITY secret SYSTEM "file:///etc/passwd">
                      <!ENTITY remote SYSTEM "http://127.0.0.1:1/x"> ]>
<QuizSheet><title>&secret;&remote;</title></QuizSheet>)");
    ASSERT_TRUE(sheet) << sheet.error();
    ASSERT_TRUE(*sheet);
    // The declaration is skipped, so neither name is known and both references stay in the title
    // as written, while a predefined one such as &amp; is still expanded.
    EXPECT_EQ((*sheet)->title, "&secret;&remote;");
}

TEST(XMLUtilesTest, RefusesDocumentsPastTheSizeLimit) {
    std::string xml = "<QuizSheet><title>" + std::string(4096, 'x') + "</title></QuizSheet>";
    // The limit is inclusive: a document of exactly maxBytes is read, and one byte less refuses
    // it.
    EXPECT_TRUE(XMLUtiles::XMLToObj<QuizSheet>(xml, xml.size()));
    auto refused = XMLUtiles::XMLToObj<QuizSheet>(xml, xml.size() - 1);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("larger than the limit"), std::string::npos);
    // The default limit refuses a large document before parsing it.
    std::string large(XMLUtiles::kDefaultMaxXmlBytes + 1, ' ');
    // Blank text has no root, so parsing it would have given success with an empty optional. The
    // failure therefore shows that the size was checked first.
    EXPECT_FALSE(XMLUtiles::XMLToObj<QuizSheet>(large));
}

}  // namespace
}  // namespace VelkStandardExt::Utiles
