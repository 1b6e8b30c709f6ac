// The figures view of the report browser: gain per sign, the signs missed most and the
// names most often taken for one another, over what the browser lists.
#include "lib/localize/localization.h"
#include "lib/utils/utiles_text.h"
#include "records/answer_table.h"
#include "records/sign_figures.h"
#include "reports/browser_lists.h"
#include "reports/play_fab_manager.h"
#include "reports/play_fab_rows.h"
#include "signs/catalogue_names.h"
#include "signs/videos_locations.h"

namespace {

constexpr std::size_t kTopConfusions = 10;
constexpr std::size_t kTopMissed = 20;

std::string Text(std::string_view key) {
    return VelkStandardExt::Localize::Localization::GetString(key, "report browser");
}

using VelkStandardExt::UTILES::Format;

// Catalogue names are Arabic: other languages show them translated where the table can.
std::string ShownName(const std::string& name,
                      std::size_t maxChars = admin_browser::kMaxShownChars) {
    return admin_browser::ShownText(catalogue_names::Searchable(name), maxChars);
}

// The catalogue names a sign surely; the name the answers give stands in for a sign that the
// catalogue no longer holds.
std::string SignName(const std::string& name, const std::string& sign) {
    std::string category, catalogueName;
    if (VideosLocations::GetSignInfo(VideosLocations::Instance()->videos, sign, category,
                                     catalogueName))
        return ShownName(catalogueName);
    if (!name.empty()) return ShownName(name);
    auto slash = sign.find_last_of('/');
    return admin_browser::ShownText(slash == std::string::npos ? sign : sign.substr(slash + 1));
}

}  // namespace

std::shared_ptr<const AnswerTable> AnswersOf(const std::vector<UserReport>& users) {
    auto table = std::make_shared<AnswerTable>();
    for (const UserReport& user : users)
        for (const Answers& entry : user.answers)
            table->Add(entry.data, user.userID ? std::string_view(*user.userID) : "");
    return table;
}

void PlayFabManager::ShowFigures() {
    if (!lastUser && !allAnswers_) allAnswers_ = AnswersOf(AllReports);
    auto answers = lastUser ? AnswersOf({*lastUser}) : allAnswers_;
    bool oneUser = static_cast<bool>(lastUser);
    platform::Ref<PlayFabManager> self(this);
    BeginList(List::Figures, [self, oneUser] {
        if (!self) return;
        if (oneUser && self->lastUser)
            self->LoadReportForPlayer(UserReport(*self->lastUser));
        else
            self->LoadReportsOverview(self->AllReports);
    });
    SignFigures figures(*answers);
    int number = 0;
    auto row = [&](const std::string& no, const std::string& title, const std::string& score) {
        return AddTextRow(++number, no, title, score) != nullptr;
    };
    using admin_browser::LanguageNumber;
    // Numbers stand in cells of their own, or in pairs, so that they read in order in a
    // right-to-left language too.
    auto pair = [](long long first, long long second) {
        return Format(Text("{0} / {1}"), LanguageNumber(first), LanguageNumber(second));
    };

    // A section with nothing in it says so under its heading.
    auto noneIn = [&](std::size_t rows) {
        if (rows == 0) row("", Text("Nothing to show yet"), "");
    };

    row(Text("gained"), Text("Learned: wrong before, right after"), Text("lost / trainees"));
    const auto gains = figures.PerSign();
    for (const SignGain& g : gains)
        if (!row(LanguageNumber(g.gained), SignName(g.name, g.sign), pair(g.lost, g.compared)))
            return;
    noneIn(gains.size());
    row("", Text("Missed most"), Text("missed / asked"));
    std::size_t shown = 0;
    for (const SignMisses& m : figures.MostMissed()) {
        if (m.missed == 0 || shown == kTopMissed) break;
        ++shown;
        row(LanguageNumber(static_cast<long long>(shown)), SignName(m.name, m.sign),
            pair(m.missed, m.asked));
    }
    noneIn(shown);
    row("", Text("Taken for one another"), Text("times"));
    shown = 0;
    for (const Confusion& c : figures.TopConfusions(kTopConfusions))
        row(LanguageNumber(static_cast<long long>(++shown)),
            Format(Text("{0} → {1}"), ShownName(c.asked, 28), ShownName(c.chosen, 28)),
            LanguageNumber(c.count));
    noneIn(shown);
    FinishTable("");
}
