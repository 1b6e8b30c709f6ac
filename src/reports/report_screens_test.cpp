// The report screens: the list built from the report files, a report's detail, and the back
// button of each view.
#include <gtest/gtest.h>

#include "lib/localize/localization.h"
#include "lib/localize/ui_align_localizer.h"
#include "lib/localize/ui_text_localize_layout.h"
#include "lib/localize/ui_text_localizer.h"
#include "lib/localize/universal_text.h"
#include "lib/theme/design_tokens.h"
#include "lib/theme/style_theme.h"
#include "platform/button.h"
#include "platform/field_codec.h"
#include "platform/image.h"
#include "platform/json.h"
#include "platform/layout_element.h"
#include "platform/layout_rect.h"
#include "platform/resources.h"
#include "reports/report_file.h"
#include "reports/report_gui.h"
#include "reports/report_item.h"
#include "reports/report_overview_item.h"
#include "reports/report_test_support.h"
#include "reports/report_texts.h"
#include "signs/videos_locations.h"

namespace {

using namespace reports_test;
using VelkStandardExt::Arabize::UniversalText;
using VelkStandardExt::Localize::LanguageCode;
using VelkStandardExt::Localize::Localization;
using VelkStandardExt::Localize::LocalizationItem;
using VelkStandardExt::Theme::StyleTheme;

// Path of the one sign in the test catalogue. Question texts are built from the same constant, so
// a lookup by path finds the entry that Screen adds.
constexpr const char* kSign = "clips/n/0";

// A store in English and Arabic with the texts the screens use.
void UseTexts(LanguageCode language) {
    // Each entry holds its key, then its texts in the order of the language list below, English
    // before Arabic. The Arabic text is searched too: Screen's translate hook goes from "واحد" to
    // the key "One" and on to "one", so the Arabic texts here must match the answers used in the
    // tests letter for letter.
    std::vector<LocalizationItem> items = {
        {"Number of answers", {"Answers", "الإجابات"}, ""},
        {"Percentage", {"Percent", "النسبة"}, ""},
        {"Total score", {"Score", "النقاط"}, ""},
        {"Grade", {"Grade", "التقدير"}, ""},
        {"Acceptable", {"Acceptable", "مقبول"}, ""},
        {"Fail", {"Fail", "راسب"}, ""},
        {"Test", {"Test", "اختبار"}, ""},
        {"One", {"one", "واحد"}, ""},
        {"Two", {"two", "اثنان"}, ""},
        {"My reports", {"My reports", "تقاريري"}, ""},
        {"Report of {0}", {"Report of {0}", "تقرير {0}"}, ""},
    };
    auto store = std::make_unique<Localization>(
        std::vector<LanguageCode>{LanguageCode::EN, LanguageCode::AR}, std::move(items));
    store->SetCurrentLanguage(language);
    Localization::SetInstanceForTests(std::move(store));
}

// The report screen as the Main Scene lays it out, reduced to what the program touches, with
// the authored row templates.
struct Screen : Store {
    ReportGUI* gui = nullptr;
    platform::SceneObject* card = nullptr;
    platform::Button* back = nullptr;
    // The visible-subjects source hands out a reference to this vector, so a test that changes it
    // after construction changes what the screens see at once. The source also captures this
    // object's address, so a Screen must stay where it was built.
    std::vector<VideosSubject> subjects;

    explicit Screen(LanguageCode language = LanguageCode::EN) {
        // The returned pointers are thrown away; only the effect of calling StaticType matters,
        // and it has to happen before the first row is made from the authored templates.
        for (const platform::TypeInfo* type :
             {&UniversalText::StaticType(), &platform::Image::StaticType(),
              &platform::Button::StaticType(), &platform::LayoutElement::StaticType(),
              &ReportOverviewItem::StaticType(), &ReportItem::StaticType(),
              &VelkStandardExt::Localize::UIAlignLocalizer::StaticType(),
              &VelkStandardExt::Localize::UITextLocalizeLayout::StaticType(),
              &StyleTheme::StaticType()})
            (void)type;
        // The language store goes in before any text component is created, so nothing on the card
        // is built without one.
        UseTexts(language);
        card = platform::SceneObject::Create("reportPanel");
        card->AddComponent<platform::LayoutRect>();
        // The card starts hidden, which lets the list test prove that loading reports is what
        // shows it.
        card->SetActive(false);
        gui = manager->gameObject().AddComponent<ReportGUI>();
        gui->ReportCard.Reset(card);
        auto* table = platform::SceneObject::Create("Table", card);
        gui->Table.Reset(table->AddComponent<platform::LayoutRect>());
        // The pairs hold pointers to the GUI's own references, so Reset fills the fields
        // themselves and not copies of them.
        for (auto [field, name] :
             std::initializer_list<std::pair<platform::Ref<platform::Text>*, const char*>>{
                 {&gui->Type, "Type"},
                 {&gui->TotalCorrect, "TotalCorrect"},
                 {&gui->Score, "Score"},
                 {&gui->Percentage, "Percentage"},
                 {&gui->Grade, "Grade"}})
            field->Reset(platform::SceneObject::Create(name, card)->AddComponent<UniversalText>());
        // The three labels share one object name and can be told apart only through the GUI's
        // references.
        for (auto* label : {&gui->Label1, &gui->Label2, &gui->Label3})
            label->Reset(platform::SceneObject::Create("Label", card));
        back = platform::SceneObject::Create("Back", card)->AddComponent<platform::Button>();
        gui->backButton.Reset(back);
        auto* title = platform::SceneObject::Create("Title", card)->AddComponent<UniversalText>();
        // The title gets its text before the localizer is added, because that text is also the key
        // "My reports" in UseTexts. The title test relies on this when it expects the Arabic form
        // once the card is active.
        title->SetText("My reports");
        title->gameObject().AddComponent<VelkStandardExt::Localize::UITextLocalizer>();
        gui->Title.Reset(title);
        VideoContact sign;
        sign.text = "واحد";
        sign.resourcePath = kSign;
        subjects.push_back({"", "الأرقام", "Numbers", "", "", "", {sign}});
        // The explicit return type makes the lambda return a reference; a plain lambda would
        // return a copy of the subjects.
        VideosLocations::SetVisibleSubjectsSource([this]() -> const auto& { return subjects; });
        // Arabic text passes through unchanged when the current language is Arabic. Otherwise its
        // key is looked up and the text of that key returned: "اثنان" gives "Two", then "two".
        // Arabic text without a key comes back as it is, so a missing entry shows up as Arabic in
        // an English screen.
        ReportItem::translate = [](const std::string& arabic) {
            Localization& store = Localization::Instance();
            if (store.CurrentLanguage() == LanguageCode::AR) return arabic;
            auto key = store.GetKeyFromArabic(arabic);
            return key ? Localization::GetString(*key, "", store.CurrentLanguage(), false) : arabic;
        };
        // {0} is the place of the word asked about; the detail test expects it filled with the
        // translated word.
        ReportItem::askedSentence = [] { return std::string("هل تعني {0}؟"); };
    }
    ~Screen() {
        // The themed rows let go of the language store before it goes.
        card->SetActive(false);
        // These hooks are static and would otherwise carry over into the next test. The subjects
        // source matters most, since it points into this object. liveBuild is cleared here
        // although only one test sets it, so that test needs no cleanup of its own, even when an
        // assertion ends it early.
        ReportItem::translate = {};
        ReportItem::askedSentence = {};
        ReportOverviewItem::liveBuild = {};
        VideosLocations::SetVisibleSubjectsSource({});
        Localization::SetInstanceForTests(nullptr);
    }

    std::string Shown(const platform::Ref<platform::Text>& text) const { return text->text; }
    template <class Row>
    std::vector<Row*> Rows() const {
        // Every row gets an entry whatever GetComponent returns, so the size counts all rows of
        // the table and an index is the row's position in it.
        std::vector<Row*> rows;
        for (auto* row : gui->Rows()) rows.push_back(row->GetComponent<Row>());
        return rows;
    }
    void Frames(int count) {
        // One step is 0.02 s of engine time, so 10 frames make 0.2 s and 60 frames 1.2 s.
        for (int i = 0; i < count; ++i) engine.Step(0.02);
    }
};

// Builds an evaluated report with `total` answers, `correct` of them right. createdAt is text and
// is not checked, so tests may pass milliseconds since 1970 or just "1" where the date plays no
// part.
Report Dated(int total, int correct, const std::string& createdAt, int quizType = 0) {
    Report r = MadeReport(total, correct, quizType);
    ReportManager::Evaluate(r);
    r.CreatedAt = createdAt;
    return r;
}

TEST(ReportTexts, PercentagesAndHeaderFollowTheLanguage) {
    struct Case {
        int total, correct;
        std::string row;
        bool arabic;
        std::string counts, percentage;
    };
    // The row's percentage reads the same in both languages, while the header texts swap around
    // the slash and move the percent sign to the front in Arabic: 13 of 20 gives "13/20" and
    // "65%", or "20/13" and "%65". The two halves pin the rounding down together: rounding half up
    // would turn 12.5 into 13, and rounding half down would turn 37.5 into 37. The case without
    // answers covers a division by zero.
    const Case cases[] = {
        {20, 13, "65%", false, "N 13/20", "P 65%"},  {20, 13, "65%", true, "N 20/13", "P %65"},
        {8, 1, "12%", false, "N 1/8", "P 12%"},  // 12.5 rounds to the even 12
        {8, 3, "38%", false, "N 3/8", "P 38%"},  // 37.5 rounds to the even 38
        {0, 0, "-", true, "N 0/0", "P -"},       // no answers, no percentage
        {20, 20, "100%", true, "N 20/20", "P %100"},
    };
    for (const auto& c : cases) {
        Report r = Dated(c.total, c.correct, "1");
        EXPECT_EQ(report_texts::RowPercent(r), c.row) << c.total << "/" << c.correct;
        EXPECT_EQ(report_texts::CountsText("N", r.CorrectAnsCount(), c.total, c.arabic), c.counts);
        EXPECT_EQ(report_texts::PercentageText("P", report_texts::Percent(r), c.arabic),
                  c.percentage);
    }
    EXPECT_EQ(report_texts::QuizTypeLabel(0), "اختبار ما قبل التدريب");
    // The leading space belongs to the expected label. Kind 7 gets the same label as kind 1, so an
    // unknown kind does not leave the text empty.
    EXPECT_EQ(report_texts::QuizTypeLabel(1), " اختبار ما بعد التدريب");
    EXPECT_EQ(report_texts::QuizTypeLabel(7), " اختبار ما بعد التدريب");
    // Text that is no number is shown unchanged and a missing time gives an empty text. The last
    // value is milliseconds since 1970 and falls on 29 December 2025, far enough from New Year
    // that the year holds in every time zone; the rest of the format is left open.
    EXPECT_EQ(report_texts::CreatedAtText(std::string("not a time")), "not a time");
    EXPECT_EQ(report_texts::CreatedAtText(std::nullopt), "");
    EXPECT_NE(report_texts::CreatedAtText(std::string("1767000000000")).find("2025"),
              std::string::npos);
}

TEST(ReportScreens, ListJoinsBothFilesNewestFirstAndSkipsADamagedLine) {
    Screen screen;
    // The times lie 100 seconds apart, with t3 the newest. It is used in both files, to show that
    // reports with equal times are both kept and have a fixed order.
    const std::string t1 = "1767000000000", t2 = "1767000100000", t3 = "1767000200000";
    // Offline: t1, a damaged line, t3; online: t2 and a copy dated like the offline t3.
    Report sameTime = Dated(8, 3, t3, 1);
    // The files hold one encoded report per line. The middle line has a space and an exclamation
    // mark, which base64 does not use, so it cannot be decoded; the line after it must still be
    // read.
    std::string offline = report_file::Encode(Dated(20, 13, t1)) + "\n" + "not base64!\n" +
                          report_file::Encode(Dated(8, 1, t3)) + "\n";
    screen.folder.Write("data/" + screen.manager->offlineFile, offline);
    screen.folder.Write(
        "data/" + screen.manager->onlineFile,
        report_file::Encode(Dated(20, 19, t2)) + "\n" + report_file::Encode(sameTime) + "\n");

    screen.manager->LoadReportsOverview();

    auto rows = screen.Rows<ReportOverviewItem>();
    ASSERT_EQ(rows.size(), 4u);
    // The percentages identify the reports: 1 of 8 is the offline t3, 3 of 8 the online t3, 19 of
    // 20 is t2 and 13 of 20 is t1. Five lines were written and four rows remain, so only the
    // damaged one is dropped.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {t3, "12%"}, {t3, "38%"}, {t2, "95%"}, {t1, "65%"}};  // equal times: offline first
    for (size_t i = 0; i < rows.size(); ++i) {
        ASSERT_NE(rows[i], nullptr);
        EXPECT_EQ(rows[i]->report.CreatedAt, expected[i].first) << i;
        EXPECT_EQ(rows[i]->ReportScore->text, expected[i].second) << i;
        EXPECT_EQ(rows[i]->ReportNo->text, "");
        EXPECT_EQ(rows[i]->Background->GetComponent<StyleTheme>()->colorRole,
                  i % 2 == 0 ? "well" : "surface")
            << i;
    }
    // Row 1 is the online report of kind 1 and row 3 the offline one of kind 0, which shows that
    // the kind travels with its report through the sorting.
    EXPECT_EQ(rows[1]->ReportType->text, " اختبار ما بعد التدريب");
    EXPECT_EQ(rows[3]->ReportType->text, "اختبار ما قبل التدريب");
    EXPECT_EQ(rows[3]->ReportTitle->text, report_texts::CreatedAtText(t1));
    EXPECT_TRUE(screen.card->activeSelf());
    // The list shares the card with the detail view, so the detail's label must be hidden and its
    // grade empty here.
    EXPECT_FALSE(screen.gui->Label1->activeSelf());
    EXPECT_EQ(screen.Shown(screen.gui->Grade), "");
    EXPECT_FLOAT_EQ(screen.gui->Table->sizeDelta.y, 4.f * screen.gui->itemHeight);
    // The table shows again, at its top, a moment after it was filled.
    EXPECT_FALSE(screen.gui->Table->gameObject().activeSelf());
    screen.Frames(10);
    EXPECT_TRUE(screen.gui->Table->gameObject().activeSelf());

    // In the live-build mode the row names no test kind.
    ReportOverviewItem::liveBuild = [] { return true; };
    // The hook was installed after the first load, so the list is loaded again to set up rows
    // under the new mode.
    screen.manager->LoadReportsOverview();
    EXPECT_EQ(screen.Rows<ReportOverviewItem>().front()->ReportType->text, "Test");
}

// Rows take the theme current when they are made and follow every later change of it; the
// alternate rows show the theme's well colour in place of their fixed picture.
TEST(ReportScreens, RowsTakeTheCurrentThemeAndFollowAChange) {
    using VelkStandardExt::Theme::DesignTokens;
    using VelkStandardExt::Theme::GraphicTheme;
    // The resource root is set before the tokens are first asked for; the assertion below stops
    // the test if they could not be had.
    platform::Resources::SetRoot(MIRELUNE_ASSETS_DIR);
    const DesignTokens* tokens = DesignTokens::Instance();
    ASSERT_NE(tokens, nullptr);
    Screen screen;
    GraphicTheme::SetCurrent("GUI");
    screen.folder.Write("data/" + screen.manager->offlineFile,
                        report_file::Encode(Dated(20, 13, "1767000000000")) + "\n" +
                            report_file::Encode(Dated(8, 3, "1767000100000")) + "\n");
    screen.manager->LoadReportsOverview();
    screen.Frames(10);
    auto rows = screen.Rows<ReportOverviewItem>();
    ASSERT_EQ(rows.size(), 2u);
    // The check reads the row objects fetched above and never fetches them again. Its second use
    // therefore proves that the existing rows changed, not that new ones were made.
    auto expectTheme = [&](const std::string& theme) {
        for (size_t i = 0; i < rows.size(); ++i) {
            const char* role = i % 2 == 0 ? "well" : "surface";
            EXPECT_EQ(platform::ColorToHex(rows[i]->Background->color),
                      platform::ColorToHex(*tokens->color(theme, role)))
                << theme << " row " << i;
            EXPECT_EQ(rows[i]->Background->sprite, "") << theme << " row " << i;
            EXPECT_EQ(platform::ColorToHex(rows[i]->ReportScore->color),
                      platform::ColorToHex(*tokens->color(theme, "text")))
                << theme << " row " << i;
        }
    };
    expectTheme("GUI");
    // No frame runs between the change and the check, so the rows have to take the new colours at
    // once.
    GraphicTheme::SetCurrent("Default");
    expectTheme("Default");
}

TEST(ReportScreens, DetailShowsCountsGradeAndOneRowPerAnswer) {
    for (LanguageCode language : {LanguageCode::EN, LanguageCode::AR}) {
        Screen screen(language);
        const bool arabic = language == LanguageCode::AR;
        Report r = Dated(20, 13, "1767000000000");
        // Every question gets the same sign and options. The first option is the right one; the
        // second carries marks that must not reach the screen.
        for (auto& q : r.questions) {
            q.text = std::string("SGN:") + kSign;
            q.answers = {"واحد", "@اثنان@", "اثنان"};
        }
        // This prefix asks for a second line under the sign's name, made from askedSentence with
        // the translated "اثنان" in place of {0}.
        r.questions[1].text = std::string("SGY:") + kSign;
        // An answer without an option stands for a question left open. Its row shows no selected
        // text but still shows the right answer, and counts as wrong.
        r.Answers[15].optionIndex.clear();
        r.Score = 65;

        screen.manager->LoadReport(r);

        // The kind is expected in Arabic in both languages; UseTexts has no entry for it.
        EXPECT_EQ(screen.Shown(screen.gui->Type), "اختبار ما قبل التدريب");
        EXPECT_EQ(screen.Shown(screen.gui->TotalCorrect),
                  arabic ? "الإجابات 20/13" : "Answers 13/20");
        EXPECT_EQ(screen.Shown(screen.gui->Percentage), arabic ? "النسبة %65" : "Percent 65%");
        EXPECT_EQ(screen.Shown(screen.gui->Score), arabic ? "النقاط 65" : "Score 65");
        EXPECT_EQ(screen.Shown(screen.gui->Grade), arabic ? "التقدير مقبول" : "Grade Acceptable");
        EXPECT_TRUE(screen.gui->Label3->activeSelf());

        auto rows = screen.Rows<ReportItem>();
        ASSERT_EQ(rows.size(), 20u);
        // Object names count rows from 0, while the number shown to the user counts from 1, so
        // "Item - Report7" shows 8.
        EXPECT_EQ(screen.gui->Rows()[7]->name(), "Item - Report7");
        const std::string one = arabic ? "واحد" : "one", two = arabic ? "اثنان" : "two";
        struct Row {
            size_t index;
            std::string question, selected, correct;
            bool right;
        };
        // Thirteen answers are right: rows 0 and 1 are among them, 14 is a wrong choice and 15 the
        // open one.
        const Row expected[] = {
            {0, one, one, one, true},
            {1, one + "\n" + "هل تعني " + two + "؟", one, one, true},
            {14, one, two, one, false},  // the chosen option's marks are taken out
            {15, one, "", one, false},
        };
        for (const Row& e : expected) {
            ReportItem* row = rows[e.index];
            EXPECT_EQ(row->QuestionNo->text, std::to_string(e.index + 1));
            EXPECT_EQ(row->Question->text, e.question) << e.index;
            EXPECT_EQ(row->SelectedAnswer->text, e.selected) << e.index;
            EXPECT_EQ(row->CorrectAnswer->text, e.correct) << e.index;
            EXPECT_TRUE(row->Correct->gameObject().activeSelf());
            // The mark is visible in right and wrong rows alike, and only its picture tells them
            // apart. Comparing both conditions as booleans checks the two directions in one line.
            EXPECT_EQ(row->Correct->sprite == row->CorrectSprite, e.right) << e.index;
            EXPECT_EQ(row->Background->GetComponent<StyleTheme>()->colorRole,
                      e.index % 2 == 0 ? "well" : "surface");
        }
    }
}

// The middle of an object's rectangle across the screen.
float MiddleX(const platform::SceneObject& o) {
    // Corners 0 and 2 lie diagonally opposite, so the mean of their x values is the middle: 100
    // and 300 give 200. The object must have a LayoutRect, as the pointer is used without a check.
    auto corners = o.GetComponent<platform::LayoutRect>()->GetWorldCorners();
    return (corners[0].x + corners[2].x) / 2;
}

// Both kinds of row read from the left in English and from the right in Arabic: the columns
// in the same order from that side, their texts against it.
TEST(ReportScreens, RowsReadFromTheRightInArabic) {
    struct Case {
        bool detail;
        std::vector<const char*> columns;  // in reading order
        const char* text;                  // a column of text
    };
    const Case cases[] = {
        {false, {"ReportNo", "ReportType", "ReportTitle", "ReportScore", "Open"}, "ReportTitle"},
        {true,
         {"QuestionNo", "Question", "SelectedAnswer", "CorrectAnswer", "Correct"},
         "Question"},
    };
    for (const Case& c : cases) {
        for (LanguageCode language : {LanguageCode::EN, LanguageCode::AR}) {
            Screen screen(language);
            const bool arabic = language == LanguageCode::AR;
            Report r = Dated(2, 1, "1767000000000");
            if (c.detail)
                screen.manager->LoadReport(r);
            else
                screen.gui->LoadReportsOverview({r});
            // The positions are read only after the layout has had frames to run, and the list's
            // table is hidden for a moment after it is filled.
            screen.Frames(10);
            ASSERT_FALSE(screen.gui->Rows().empty());
            const platform::SceneObject& row = *screen.gui->Rows().front();
            // Comparing each column with the one before it is enough to fix the order of the whole
            // row.
            for (size_t i = 1; i < c.columns.size(); ++i) {
                float before = MiddleX(*row.Find(c.columns[i - 1]));
                float after = MiddleX(*row.Find(c.columns[i]));
                EXPECT_EQ(arabic, after < before) << c.columns[i] << (arabic ? " in Arabic" : "");
            }
            EXPECT_EQ(row.Find(c.text)->GetComponent<platform::Text>()->alignment,
                      arabic ? platform::TextAnchor::MiddleRight : platform::TextAnchor::MiddleLeft)
                << c.text;
        }
    }
}

TEST(ReportScreens, AQuestionOutsideTheReportLeavesItsRowEmpty) {
    Screen screen;
    Report r = Dated(2, 1, "1");
    // With two questions the valid ids are 0 and 1, so 5 points at none. The answer still gets its
    // numbered row, which keeps the later numbers in step, but the row has no texts and its mark
    // is hidden.
    r.Answers[1].questionId = 5;
    screen.manager->LoadReport(r);
    auto rows = screen.Rows<ReportItem>();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]->QuestionNo->text, "2");
    EXPECT_EQ(rows[1]->Question->text, "");
    EXPECT_FALSE(rows[1]->Correct->gameObject().activeSelf());
}

// The visible subjects follow the logged-in user's courses; an administrator, who has none,
// opens other users' reports and still sees every sign named from the catalogue.
TEST(ReportScreens, AnAdministratorSeesTheSignNamesOfATraineesReport) {
    struct Case {
        bool administrator;
        const char* name;
    };
    for (const Case& c : {Case{false, ""}, Case{true, "واحد"}}) {
        Screen screen(LanguageCode::AR);
        // The catalogue takes its copy before the visible subjects are cleared. After that the
        // sign exists only in the catalogue, which is the administrator's situation.
        VideosLocations::Instance()->videos = screen.subjects;
        screen.subjects.clear();
        if (c.administrator) {
            auto admin = std::make_shared<Users::Administrator>();
            admin->id = "admin";
            screen.user = admin;
        }
        Report r = Dated(2, 1, "1");
        for (auto& q : r.questions) q.text = std::string("SGN:") + kSign;
        screen.manager->LoadReport(r);
        auto rows = screen.Rows<ReportItem>();
        ASSERT_EQ(rows.size(), 2u);
        // The trainee's row must be empty and not show the raw "SGN:" text.
        for (auto* row : rows) EXPECT_EQ(row->Question->text, c.name) << c.administrator;
        // The catalogue outlives the Screen, so it is dropped in each round; otherwise the next
        // case would start with this one's videos.
        VideosLocations::DestroyInstance();
    }
}

// The title says whose report an administrator reads, and "My reports" again afterwards.
TEST(ReportScreens, AnAdministratorSeesWhoseReportItIs) {
    Screen screen(LanguageCode::AR);
    screen.card->SetActive(true);
    EXPECT_EQ(screen.gui->Title->text, "تقاريري");
    auto admin = std::make_shared<Users::Administrator>();
    admin->id = "admin";
    screen.user = admin;
    // The name has to be set before ShowReport, which puts it into the title in place of {0}.
    screen.gui->trainee = "Ahmad (t7)";
    // ShowReport takes the report as JSON text, so this also runs the record through its JSON
    // form.
    screen.gui->ShowReport(platform::ToJson(Dated(2, 1, "1")).dump());
    EXPECT_EQ(screen.gui->Title->text, "تقرير Ahmad (t7)");
    screen.card->SetActive(false);  // the screen goes, and comes back for another user
    // The reset must forget the trainee's name, or the next user would read it above their own
    // reports.
    screen.gui->OnReset();
    screen.user = nullptr;
    screen.card->SetActive(true);
    screen.gui->LoadReportsOverview({Dated(2, 1, "1")});
    EXPECT_EQ(screen.gui->Title->text, "تقاريري");
    // The title is checked again after some frames, since the localizer could still replace the
    // text later.
    screen.Frames(3);
    EXPECT_EQ(screen.gui->Title->text, "تقاريري") << "the localizer took the name for a key";
}

TEST(ReportScreens, BackLeadsToTheMenuOrToTheAdministratorsList) {
    struct Case {
        bool administrator;
        bool detail;
        const char* message;
    };
    const Case cases[] = {
        {false, false, "OnMenu"}, {false, true, "OnMenu"}, {true, true, "ShowPlayfabReports"}};
    for (const Case& c : cases) {
        // A new Screen for each case starts with an empty message list. Two must not be alive
        // together, because the destructor clears static hooks they would share; the loop's
        // Screens are gone before the one below is made.
        Screen screen;
        if (c.administrator) {
            auto admin = std::make_shared<Users::Administrator>();
            admin->id = "admin";
            screen.user = admin;
        }
        Report r = Dated(4, 2, "1");
        if (c.detail)
            screen.manager->LoadReport(r);
        else
            screen.gui->LoadReportsOverview({r});
        screen.back->Press();
        // Comparing the whole list also proves that one press sends exactly one message.
        EXPECT_EQ(screen.flow->messages, std::vector<std::string>{c.message});
    }
    // Opening a row's detail changes the handler: one click, one message.
    Screen screen;
    screen.gui->LoadReportsOverview({Dated(4, 2, "1")});
    screen.Frames(10);  // the table shows again
    screen.Rows<ReportOverviewItem>().front()->ReportDetail->Press();
    // The list had one row; its report has 4 answers, so the detail has replaced the list and not
    // been added to it.
    EXPECT_EQ(screen.Rows<ReportItem>().size(), 4u);
    screen.back->Press();
    EXPECT_EQ(screen.flow->messages, std::vector<std::string>{"OnMenu"});
    screen.gui->ShowAdminMenu();
    EXPECT_EQ(screen.flow->messages.back(), "OnPlayFabReportBack");
}

TEST(ReportScreens, ResetForgetsTheLastReportAndEmptiesTheCard) {
    Screen screen;
    screen.manager->lastReport = std::make_shared<Report>(Dated(4, 2, "1"));
    screen.manager->LoadLastReport();
    ASSERT_EQ(screen.gui->Rows().size(), 4u);
    screen.gui->OnReset();
    EXPECT_EQ(screen.manager->lastReport, nullptr);
    EXPECT_TRUE(screen.gui->Rows().empty());
    // After a reset the back button must no longer have a handler, or a press would still send a
    // message.
    screen.back->Press();
    EXPECT_TRUE(screen.flow->messages.empty());
    // The rows go at once, but the card is only expected to be hidden by the end of these 1.2 s.
    screen.Frames(60);
    EXPECT_FALSE(screen.card->activeSelf());
}

}  // namespace
