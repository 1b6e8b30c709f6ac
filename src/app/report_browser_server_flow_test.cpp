// The report browser end to end against a kelvora-server process on loopback: two trainees
// take their tests on the device by tapping options, the administrator then browses their
// reports on the same device, resets a password from the user list and reads the figures per
// sign. What the device shows must agree with the server's own summary and with a count made
// here, by plain counting, from the answers the trainees sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/app_flow_test_support.h"
#include "app/kelvora_process_test.h"
#include "app/screen_checks_test_support.h"
#include "lib/localize/localization.h"
#include "platform/files.h"
#include "platform/layout_rect.h"
#include "platform/object_text.h"
#include "platform/random.h"
#include "reports/report_manager.h"
#include "signs/catalogue_names.h"
#include "signs/videos_locations.h"
#include "tests/quiz_manager_gui.h"
#include "tests/quiz_template_text.h"
#include "tests/signs_quis_pool.h"

using app::test_support::Done;
using app::test_support::KelvoraProcess;
using app::test_support::MainScene;

namespace {

constexpr const char* kAdminPassword = "e2e-admin-pw";
constexpr const char* kView = "/Canvas/QuizPanel/Question View";
constexpr const char* kTable = "/Canvas/ReportCard/Scroll/Table";
constexpr const char* kFilter = "/Canvas/ReportCard/FilterObject_Leaderboard/Button - Filter";

// One test as a trainee takes it: which signs (by clip name) are answered wrong; every
// other sign is answered right.
struct TestPlan {
    const char* button;
    bool (*wrong)(const std::string& clip);
};

struct TraineePlan {
    std::string id, name, password;
    int seed;
    std::vector<TestPlan> tests;
};

// A test asks 20 of the pool's questions, so the rules name signs by a property of their
// clip names rather than one by one: some signs are wrong before and right after, some the
// reverse, some wrong both times. The second trainee's first pre-training test is older than
// the second and counts only for signs the second does not ask.
const std::vector<TraineePlan> kTrainees = {
    {"t400",
     "Trainee Four",
     "40417",
     17,
     {{"Button - PreTest", [](const std::string& clip) { return clip.size() % 2 == 1; }},
      {"Button - PostTest", [](const std::string& clip) { return clip.size() % 3 == 0; }}}},
    {"t401",
     "Trainee Five",
     "40518",
     29,
     {{"Button - PreTest", [](const std::string&) { return false; }},
      {"Button - PreTest", [](const std::string& clip) { return clip.size() % 2 == 0; }},
      {"Button - PostTest", [](const std::string& clip) { return clip.size() % 4 == 1; }}}},
};

std::string Deployment(const std::string& url) {
    return R"({"serverURL": ")" + url + R"(", "liveBuild": false,
  "offlineAccounts": [{"kind": "Administrator", "id": "Admin", "password": "offline-admin-pw"}]})";
}

std::string Quote(const std::string& text) { return "'" + text + "'"; }

// A command of the server's command line on its data folder: its exit status and output.
int Server(const std::string& data, const std::string& arguments, std::string* output = nullptr,
           const std::string& input = "") {
    std::string command = Quote(KELVORA_SERVER_BINARY) + " " + arguments + " --data " +
                          Quote(data) + (output ? " 2>/dev/null" : " >/dev/null 2>&1");
    FILE* pipe = popen(command.c_str(), output ? "r" : "w");
    if (!pipe) return -1;
    if (output) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output->append(buffer, n);
    } else {
        std::fprintf(pipe, "%s\n", input.c_str());
    }
    return pclose(pipe);
}

void FramesUntilGone(MainScene& scene, const std::string& file, int frames) {
    for (int frame = 0; frame < frames && platform::Files::Exists(file); ++frame) scene.Frames(1);
}

std::string ClipName(const std::string& sign) { return sign.substr(sign.find_last_of('/') + 1); }

// Taps through one test: for every question the right option or, for a sign of the plan's
// wrong ones, the first other option.
void TakeTest(MainScene& scene, const TestPlan& plan) {
    ASSERT_TRUE(Done(scene.driver.Click(plan.button)));
    scene.Frames(30);
    ASSERT_TRUE(scene.Active("QuizPanel"));
    auto* quiz = QuizManagerGUI::Instance;
    auto* view = scene.Find(kView)->GetComponent<QuizTemplateText>();
    ASSERT_TRUE(quiz && view);
    for (int q = 0; q < 20 && scene.Active("QuizPanel") && !quiz->timeup; ++q) {
        const Question& asked = quiz->PreOrPosttest[static_cast<size_t>(quiz->questionIndex())];
        const int right = view->question.correctAnswer;
        const bool wrong = plan.wrong(ClipName(asked.text.value_or("").substr(4)));
        const int tap = wrong ? (right == 0 ? 1 : 0) : right;
        ASSERT_LT(static_cast<size_t>(tap), view->Options.size());
        ASSERT_TRUE(
            Done(scene.driver.Click(view->Options[static_cast<size_t>(tap)]->gameObject().Path())));
        scene.Frames(10);
    }
    scene.Frames(30);
    ASSERT_FALSE(quiz->timeup);
    ASSERT_TRUE(scene.Active("endTestPanel"));
}

// The trainee's first login (with the change of the given password), every planned test sent
// to the server, and the logout.
void TraineeTakesTests(MainScene& scene, const TraineePlan& trainee, const KelvoraProcess& server) {
    SCOPED_TRACE(trainee.id);
    // The question pool is drawn at login: the seed fixes its options.
    platform::Random::InitState(trainee.seed);
    LogIn(scene, trainee.id, trainee.password);
    scene.Frames(40);
    ASSERT_TRUE(scene.Active("changePasswordPanel")) << server.log();
    Set(scene, "changePW1", trainee.id + "-own-pw");
    Set(scene, "changePW2", trainee.id + "-own-pw");
    ASSERT_TRUE(Done(scene.driver.Click("Button - Change OK")));
    scene.Frames(80);
    ASSERT_TRUE(scene.Active("instructionsPanel"));
    ASSERT_TRUE(Done(scene.driver.Send("AppController", "OnInstructionsOK")));
    scene.Frames(40);
    ASSERT_TRUE(scene.Active("menuPanel"));
    for (const TestPlan& test : trainee.tests) {
        TakeTest(scene, test);
        FramesUntilGone(scene, ReportManager::instance->offlineFile, 600);
        ASSERT_FALSE(platform::Files::Exists(ReportManager::instance->offlineFile)) << server.log();
        ASSERT_TRUE(Done(scene.driver.Click("Button - End Menu")));
        scene.Frames(60);
        ASSERT_TRUE(scene.Active("menuPanel"));
    }
    ASSERT_TRUE(Done(scene.driver.Click("Button - Logout")));
    scene.Frames(40);
}

// ---- The figures, three ways ----

struct Gain {
    int gained = 0, lost = 0, compared = 0;
    bool operator==(const Gain&) const = default;
};

struct Confusion {
    std::string asked, chosen;
    int times = 0;
    bool operator==(const Confusion&) const = default;
};

// Names as the device shows them (catalogue names translated into the interface language).
struct Figures {
    std::map<std::string, Gain> gain;  // by sign name
    std::vector<std::string> gainOrder;
    std::vector<Confusion> confusions;  // as listed
};

std::string Shown(const std::string& arabicName) { return catalogue_names::Searchable(arabicName); }

// The sign's name in the catalogue, in Arabic.
std::string CatalogueName(const std::string& sign) {
    std::string category, name;
    EXPECT_TRUE(
        VideosLocations::GetSignInfo(VideosLocations::Instance()->videos, sign, category, name))
        << sign;
    return name;
}

int Number(const std::string& text) {
    try {
        return std::stoi(text);
    } catch (...) {
        return -1;
    }
}

std::vector<std::string> Split(const std::string& line, char at) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    for (std::string cell; std::getline(in, cell, at);) cells.push_back(cell);
    return cells;
}

// The rows of "Figures per sign" as the device shows them: a caption row before each table.
Figures FromScreen(const MainScene& scene) {
    using VelkStandardExt::Localize::Localization;
    const std::string missed = Localization::GetString("Missed most", "");
    const std::string confused = Localization::GetString("Taken for one another", "");
    const std::string arrow = " → ";
    Figures out;
    enum { Caption, Gains, Misses, Confusions } section = Caption;
    for (const auto& row : scene.Find(kTable)->children()) {
        const std::string path = row->Path();
        const std::string no = TextOf(scene, path + "/ReportNo");
        const std::string title = TextOf(scene, path + "/ReportTitle");
        const std::string score = TextOf(scene, path + "/ReportScore");
        if (title == missed) {
            section = Misses;
        } else if (title == confused) {
            section = Confusions;
        } else if (section == Caption) {
            section = Gains;
        } else if (section == Gains) {
            auto pair = Split(score, '/');
            out.gain[title] = {Number(no), pair.size() == 2 ? Number(pair[0]) : -1,
                               pair.size() == 2 ? Number(pair[1]) : -1};
            out.gainOrder.push_back(title);
        } else if (section == Confusions) {
            auto at = title.find(arrow);
            out.confusions.push_back(
                {title.substr(0, at),
                 at == std::string::npos ? "" : title.substr(at + arrow.size()), Number(score)});
        }
    }
    return out;
}

// The server's `report summary`: its first two tab-separated tables.
Figures FromSummary(const std::string& text) {
    Figures out;
    enum { None, Gains, Confusions } section = None;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) {
        auto cells = Split(line, '\t');
        if (line.empty() || line[0] == '#') {
            section = None;
        } else if (line == "sign\tname\tgained\tlost\ttrainees") {
            section = Gains;
        } else if (line == "asked\tchosen\ttimes") {
            section = Confusions;
        } else if (section == Gains && cells.size() == 5) {
            // The summary names a sign when its answers tell the name.
            const std::string catalogued = CatalogueName(cells[0]);
            EXPECT_TRUE(cells[1].empty() || cells[1] == catalogued) << line;
            const std::string name = Shown(catalogued);
            out.gain[name] = {Number(cells[2]), Number(cells[3]), Number(cells[4])};
            out.gainOrder.push_back(name);
        } else if (section == Confusions && cells.size() == 3) {
            out.confusions.push_back({Shown(cells[0]), Shown(cells[1]), Number(cells[2])});
        }
    }
    return out;
}

bool Right(const ReportAnswer& a, const Question& q) {
    return !a.optionIndex.empty() && a.optionIndex[0] == q.correctAnswer;
}

// The same figures counted here from the reports as the trainees sent them. Per trainee,
// kind of test and sign the newest answer counts (a later report, or later in the same
// report); every wrong "which sign is this" answer counts as the pair of the right option and
// the chosen one, most frequent first, then by the Arabic names.
Figures FromReports(const std::map<std::string, std::vector<Report>>& byTrainee) {
    Figures out;
    std::map<std::pair<std::string, std::string>, int> pairs;
    for (const auto& [trainee, sent] : byTrainee) {
        std::vector<const Report*> reports;
        for (const Report& r : sent) reports.push_back(&r);
        std::stable_sort(reports.begin(), reports.end(), [](const Report* a, const Report* b) {
            return std::stoll(a->CreatedAt.value_or("0")) < std::stoll(b->CreatedAt.value_or("0"));
        });
        std::map<std::string, bool> right[2];  // [pre, post][sign]
        for (const Report* report : reports) {
            for (const ReportAnswer& a : report->Answers) {
                const Question& q = report->questions.at(static_cast<size_t>(a.questionId));
                const std::string& text = q.text.value();
                right[report->QuizType == 0 ? 0 : 1][text.substr(4)] = Right(a, q);
                if (text.starts_with("SGN:") && !a.optionIndex.empty() && !Right(a, q))
                    ++pairs[{q.answers.at(static_cast<size_t>(q.correctAnswer)),
                             q.answers.at(static_cast<size_t>(a.optionIndex[0]))}];
            }
        }
        for (const auto& [sign, before] : right[0]) {
            auto after = right[1].find(sign);
            if (after == right[1].end()) continue;
            Gain& g = out.gain[Shown(CatalogueName(sign))];
            ++g.compared;
            if (!before && after->second) ++g.gained;
            if (before && !after->second) ++g.lost;
        }
    }
    std::vector<std::tuple<int, std::string, std::string>> ranked;
    for (const auto& [pair, times] : pairs) ranked.emplace_back(-times, pair.first, pair.second);
    std::sort(ranked.begin(), ranked.end());
    for (const auto& [times, asked, chosen] : ranked)
        out.confusions.push_back({Shown(asked), Shown(chosen), -times});
    return out;
}

std::vector<Confusion> First(const std::vector<Confusion>& list, size_t n) {
    return {list.begin(), list.begin() + static_cast<std::ptrdiff_t>(std::min(n, list.size()))};
}

std::string Describe(const Figures& f) {
    std::ostringstream out;
    for (const auto& [name, g] : f.gain)
        out << name << ": +" << g.gained << " -" << g.lost << " of " << g.compared << "\n";
    for (const Confusion& c : f.confusions)
        out << c.asked << " -> " << c.chosen << ": " << c.times << "\n";
    return out.str();
}

TEST(ReportBrowserAgainstKelvora, FiguresOnTheDeviceMatchTheServerAndTheAnswersTheTraineesGave) {
    platform::test_support::TempFolder folder;
    const std::string data = folder / "server";
    for (const TraineePlan& t : kTrainees)
        ASSERT_EQ(
            Server(data, "user create " + t.id + " --name " + Quote(t.name), nullptr, t.password),
            0);
    ASSERT_EQ(Server(data,
                     "course create --title Signs --lesson Numbers --test pretest --test "
                     "posttest"),
              0);
    for (const TraineePlan& t : kTrainees) ASSERT_EQ(Server(data, "course enrol 1 " + t.id), 0);
    KelvoraProcess server(folder.path(), kAdminPassword);
    ASSERT_FALSE(server.url().empty()) << server.log();
    MainScene scene(Deployment(server.url()));
    ASSERT_TRUE(scene.started) << scene.startError;
    using VelkStandardExt::Localize::LanguageCode;
    using VelkStandardExt::Localize::Localization;
    Localization::Instance().SetCurrentLanguage(LanguageCode::EN);
    scene.Frames(31);

    // The trainees' tests, as the server sent them back to each device's report file.
    std::map<std::string, std::vector<Report>> sent;
    for (const TraineePlan& t : kTrainees) {
        TraineeTakesTests(scene, t, server);
        if (HasFatalFailure()) return;
        sent[t.id] = ReportManager::LoadFromFile(t.id + "_report_online.json");
        ASSERT_EQ(sent[t.id].size(), t.tests.size()) << server.log();
    }

    // The administrator: every trainee's reports of 30 days, then of 1 day.
    LogIn(scene, "admin", kAdminPassword);
    scene.Frames(40);
    ASSERT_TRUE(scene.Active("AdminPanel")) << server.log();
    ASSERT_TRUE(Done(scene.driver.Click("Button - Results")));
    scene.Frames(90);
    const std::string overview = std::string(kTable) + "/Item - PlayFabReportOverview ";
    for (const char* days : {"30", "1"}) {
        SCOPED_TRACE(std::string(days) + " days");
        Set(scene, "dayCount_Leaderboard", days);
        ASSERT_TRUE(Done(scene.driver.Click(kFilter)));
        scene.Frames(90);
        ASSERT_TRUE(scene.Active("userReportOverviewPanel"));
        // The trainee who tested last comes first.
        EXPECT_EQ(TextOf(scene, overview + "1/ReportNo"), "t401");
        EXPECT_EQ(TextOf(scene, overview + "2/ReportNo"), "t400");
        EXPECT_EQ(scene.Find(overview + "3"), nullptr);
    }

    // One trainee's reports, newest first, and the newest on the report screen.
    ASSERT_TRUE(Done(scene.driver.Click(overview + "1")));
    scene.Frames(30);
    ASSERT_TRUE(scene.Active("userReportDetailPanel"));
    EXPECT_EQ(TextOf(scene, "playerName"), "Trainee Five");
    EXPECT_EQ(TextOf(scene, "/Canvas/ReportCard/FilterObject_User/dayCount"), "1");
    const std::string reportRow = std::string(kTable) + "/Item - PlayFabUserDataItem ";
    const auto& fives = sent["t401"];
    for (size_t i = 0; i < fives.size(); ++i)
        EXPECT_EQ(TextOf(scene, reportRow + std::to_string(i + 1) + "/ReportScore"),
                  std::to_string(fives[fives.size() - 1 - i].Score))
            << "row " << i + 1;
    ASSERT_TRUE(Done(scene.driver.Click(reportRow + "1")));
    scene.Frames(36);
    ASSERT_TRUE(scene.Active("reportPanel"));
    EXPECT_FALSE(scene.Active("ReportCard"));
    int right = 0;
    for (const ReportAnswer& a : fives.back().Answers)
        right += Right(a, fives.back().questions.at(static_cast<size_t>(a.questionId)));
    EXPECT_EQ(TextOf(scene, "/Canvas/reportPanel/Card/TotalCorrect"),
              "Number of answers " + std::to_string(right) + "/20");
    ASSERT_TRUE(Done(scene.driver.Key("Escape")));
    scene.Frames(48);
    EXPECT_FALSE(scene.Active("reportPanel"));
    ASSERT_TRUE(scene.Active("userReportDetailPanel"));
    EXPECT_EQ(TextOf(scene, "playerName"), "Trainee Five");
    ASSERT_TRUE(Done(scene.driver.Click("Button - Browser Back")));
    scene.Frames(60);
    ASSERT_TRUE(scene.Active("AdminPanel"));

    // A password reset from the user list.
    ASSERT_TRUE(Done(scene.driver.Click("Button - Users")));
    scene.Frames(60);
    ASSERT_TRUE(scene.Active("usersPanel"));
    {
        // The administrator's name tag, out in its corner, stays off the card.
        auto box = [&](const char* name) {
            const auto c =
                scene.Find(name)->GetComponent<platform::LayoutRect>()->GetWorldCorners();
            return std::tuple{std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y),
                              std::max(c[0].x, c[2].x), std::max(c[0].y, c[2].y)};
        };
        const auto [ax0, ay0, ax1, ay1] = box("/Canvas/UserNameTag");
        const auto [bx0, by0, bx1, by1] = box("/Canvas/ReportCard/Card");
        EXPECT_TRUE(scene.Alpha("/Canvas/UserNameTag") > 0);
        EXPECT_TRUE(ax1 <= bx0 || bx1 <= ax0 || ay1 <= by0 || by1 <= ay0)
            << "the name tag overlaps the card";
    }
    std::string userRow;
    for (const auto& row : scene.Find(kTable)->children())
        if (TextOf(scene, row->Path() + "/ReportNo") == "t400") userRow = row->Path();
    ASSERT_FALSE(userRow.empty());
    ASSERT_TRUE(Done(scene.driver.Click(userRow)));
    scene.Frames(60);
    ASSERT_TRUE(scene.Active("EditPanel"));
    EXPECT_EQ(TextOf(scene, "editTitle"), "الرقم : t400");
    const std::string reset = TextOf(scene, "editPw");
    ASSERT_EQ(reset.size(), 5u);
    ASSERT_TRUE(Done(scene.driver.Click("Button - Edit Submit")));
    scene.Frames(60);
    EXPECT_FALSE(scene.Active("EditPanel"));
    ASSERT_TRUE(scene.Active("usersPanel"));
    ASSERT_TRUE(Done(scene.driver.Click("Button - Browser Back")));
    scene.Frames(60);
    ASSERT_TRUE(scene.Active("AdminPanel"));

    // Everyone's figures per sign, against the server's summary and the answers themselves.
    ASSERT_TRUE(Done(scene.driver.Click("Button - Results")));
    scene.Frames(90);
    ASSERT_TRUE(scene.Active("userReportOverviewPanel"));
    ASSERT_TRUE(Done(scene.driver.Click("Button - Figures")));
    scene.Frames(30);
    ASSERT_TRUE(scene.Active("figuresPanel"));
    const Figures shown = FromScreen(scene);
    std::string summary;
    ASSERT_EQ(Server(data, "report summary", &summary), 0);
    const Figures onServer = FromSummary(summary);
    const Figures counted = FromReports(sent);
    // The plans above leave no figure empty.
    auto any = [&](auto&& test) {
        return std::any_of(counted.gain.begin(), counted.gain.end(),
                           [&](const auto& entry) { return test(entry.second); });
    };
    EXPECT_TRUE(any([](const Gain& g) { return g.gained > 0; })) << Describe(counted);
    EXPECT_TRUE(any([](const Gain& g) { return g.lost > 0; })) << Describe(counted);
    EXPECT_TRUE(any([](const Gain& g) { return g.compared == 2; })) << Describe(counted);
    EXPECT_GT(counted.confusions.size(), 10u) << Describe(counted);
    EXPECT_EQ(shown.gain, counted.gain) << "device:\n"
                                        << Describe(shown) << "counted:\n"
                                        << Describe(counted);
    EXPECT_EQ(onServer.gain, counted.gain) << "server:\n"
                                           << summary << "counted:\n"
                                           << Describe(counted);
    EXPECT_EQ(shown.gainOrder, onServer.gainOrder);
    // The device lists the ten most frequent pairs, the server twenty.
    EXPECT_EQ(shown.confusions, First(counted.confusions, 10)) << "device:\n"
                                                               << Describe(shown) << "counted:\n"
                                                               << Describe(counted);
    EXPECT_EQ(onServer.confusions, First(counted.confusions, 20)) << "server:\n"
                                                                  << summary << "counted:\n"
                                                                  << Describe(counted);

    // The reset took hold on the server: the trainee's own password no longer lets in, the
    // new one does.
    for (int back = 0; back < 2; ++back) {
        ASSERT_TRUE(Done(scene.driver.Click("Button - Browser Back")));
        scene.Frames(60);
    }
    ASSERT_TRUE(scene.Active("AdminPanel"));
    ASSERT_TRUE(Done(scene.driver.Click("Button - Admin Logout")));
    scene.Frames(40);
    // Nobody is logged in: no name tag, not even an empty one.
    EXPECT_EQ(scene.Alpha("/Canvas/UserNameTag"), 0);
    EXPECT_EQ(TextOf(scene, "/Canvas/UserNameTag/Name"), "");
    LogIn(scene, "t400", "t400-own-pw");
    scene.Frames(2);
    EXPECT_EQ(TextOf(scene, "contentStatus2"), "معطيات خاطئة");
    scene.Frames(130);
    LogIn(scene, "t400", reset);
    scene.Frames(40);
    EXPECT_TRUE(scene.Active("changePasswordPanel") || scene.Active("instructionsPanel"))
        << server.log();
}

}  // namespace

namespace {

// The administrator's browser in English, Arabic and Urdu: the columns of the user list and
// of its rows stand in the reading order, and every label of the table shows the language in
// use. The pictures stay in <build>/src/app/mirrored-screens/.
TEST(ReportBrowserAgainstKelvora, TheBrowserReadsInEachLanguagesDirection) {
    platform::test_support::TempFolder folder;
    const std::string data = folder / "server";
    ASSERT_EQ(Server(data, "user create t500 --name " + Quote("Trainee Five Hundred"), nullptr,
                     "t500-pw"),
              0);
    KelvoraProcess server(folder.path(), kAdminPassword);
    ASSERT_FALSE(server.url().empty()) << server.log();
    const std::string output = "mirrored-screens";
    std::filesystem::create_directories(output);
    for (auto [code, button, rightToLeft] : {std::tuple{"en", "Language - English", false},
                                             {"ar", "Language - Arabic", true},
                                             {"ur", "Language - Urdu", true}}) {
        SCOPED_TRACE(code);
        MainScene scene(Deployment(server.url()), /*render=*/true);
        ASSERT_TRUE(scene.started) << scene.startError;
        scene.Frames(31);
        ASSERT_TRUE(Done(
            scene.driver.Click(std::string("/Canvas/loginPanel/LanguageBar/Languages/") + button)));
        scene.Frames(10);
        scene.Login("admin", kAdminPassword);
        scene.Frames(40);
        ASSERT_TRUE(scene.Active("AdminPanel")) << server.log();
        app::test_support::ExpectLabelsInTheLanguage(scene, "administrator's menu");
        ASSERT_TRUE(Done(scene.driver.Click("Button - Users")));
        scene.Frames(60);
        ASSERT_TRUE(scene.Active("usersPanel"));
        const std::string row = std::string(kTable) + "/Item - PlayFabUser 1/";
        ASSERT_TRUE(scene.Active(row + "ReportNo"));
        app::test_support::ExpectReadingOrder(scene, "/Canvas/ReportCard/usersPanel/A",
                                              "/Canvas/ReportCard/usersPanel/B", rightToLeft);
        app::test_support::ExpectReadingOrder(scene, row + "ReportNo", row + "ReportTitle",
                                              rightToLeft);
        app::test_support::ExpectLabelsInTheLanguage(scene, "user list");
        app::ScriptCommand shot;
        shot.verb = "screenshot";
        shot.args = {output + "/browser-users-" + code + ".png"};
        EXPECT_EQ(scene.driver.Run(shot).status, 0);
        ASSERT_TRUE(Done(scene.driver.Click("Button - Browser Back")));
        scene.Frames(60);
        ASSERT_TRUE(Done(scene.driver.Click("Button - Results")));
        scene.Frames(150);
        ASSERT_TRUE(scene.Active("userReportOverviewPanel"));
        app::test_support::ExpectReadingOrder(scene, "/Canvas/ReportCard/Button - Browser Back",
                                              "/Canvas/ReportCard/Button - Figures", rightToLeft);
        app::test_support::ExpectReadingOrder(scene, "/Canvas/ReportCard/userReportOverviewPanel/A",
                                              "/Canvas/ReportCard/userReportOverviewPanel/B",
                                              rightToLeft);
        app::test_support::ExpectLabelsInTheLanguage(scene, "reports of every trainee");
        shot.args = {output + "/browser-reports-" + code + ".png"};
        EXPECT_EQ(scene.driver.Run(shot).status, 0);
    }
    VelkStandardExt::Localize::Localization::Instance().SetCurrentLanguage(
        VelkStandardExt::Localize::LanguageCode::EN);
}

}  // namespace
