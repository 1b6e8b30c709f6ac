// The figures view of the report browser: gain per sign, the signs missed most and the
// names most often taken for one another, over what the browser lists.
#include "records/answer_rows.h"
#include "records/sign_figures.h"
#include "reports/browser_lists.h"
#include "reports/play_fab_manager.h"
#include "reports/play_fab_rows.h"

namespace {

constexpr std::size_t kTopConfusions = 10;
constexpr std::size_t kTopMissed = 20;

std::string SignName(const std::string& name, const std::string& sign) {
    if (!name.empty()) return admin_browser::ShownText(name);
    auto slash = sign.find_last_of('/');
    return admin_browser::ShownText(slash == std::string::npos ? sign : sign.substr(slash + 1));
}

}  // namespace

SignFigures FiguresOf(const std::vector<UserReport>& users) {
    SignFigures figures;
    for (const UserReport& user : users)
        for (const Answers& entry : user.answers)
            ForEachAnswer(entry.data, user.userID ? std::string_view(*user.userID) : "",
                          [&](const AnswerView& answer) { figures.Add(answer); });
    return figures;
}

void PlayFabManager::ShowFigures() {
    std::vector<UserReport> source = lastUser ? std::vector<UserReport>{*lastUser} : AllReports;
    bool oneUser = static_cast<bool>(lastUser);
    platform::Ref<PlayFabManager> self(this);
    BeginList(List::Figures, [self, oneUser] {
        if (!self) return;
        if (oneUser && self->lastUser)
            self->LoadReportForPlayer(UserReport(*self->lastUser));
        else
            self->LoadReportsOverview(self->AllReports);
    });
    SignFigures figures = FiguresOf(source);
    int number = 0;
    auto row = [&](const std::string& no, const std::string& title, const std::string& score) {
        return AddTextRow(++number, no, title, score) != nullptr;
    };

    row("", "Learned: wrong before, right after", "trainees");
    for (const SignGain& g : figures.PerSign())
        if (!row(std::to_string(g.gained) + " gained", SignName(g.name, g.sign),
                 std::to_string(g.lost) + " lost, of " + std::to_string(g.compared)))
            return;
    row("", "Missed most", "missed / asked");
    std::size_t shown = 0;
    for (const SignMisses& m : figures.MostMissed()) {
        if (m.missed == 0 || shown++ == kTopMissed) break;
        row(std::to_string(shown), SignName(m.name, m.sign),
            std::to_string(m.missed) + " / " + std::to_string(m.asked));
    }
    row("", "Taken for one another", "times");
    shown = 0;
    for (const Confusion& c : figures.TopConfusions(kTopConfusions))
        row(std::to_string(++shown),
            admin_browser::ShownText(c.asked, 28) + " → " + admin_browser::ShownText(c.chosen, 28),
            std::to_string(c.count));
    FinishTable("");
}
