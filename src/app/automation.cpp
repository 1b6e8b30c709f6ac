/*
 * Turns script text into commands and plays them on a running application. Parse sends lines
 * through ParseLine, which checks the verb, its arguments, numbers and key names up front, so that
 * Run can index args and convert numbers without checks of its own. Run picks a step by verb:
 * steps that act on controls queue input with Deliver and let Frame process it, while expectations
 * only read state. Frame, Deliver and Clock hide whether time comes from the fixed step or from a
 * window. Once the window closes, closed_ stays set and ends the waiting loops.
 */
#include "app/automation.h"

#include <charconv>
#include <istream>
#include <map>
#include <ostream>
#include <sstream>

#include "app/app_runtime.h"
#include "app/window_loop.h"
#include "platform/accessible_name.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/graphic.h"
#include "platform/object_text.h"
#include "platform/scene_object.h"
#include "platform/selectable.h"
#include "platform/toggle.h"

namespace app {
namespace {

// The next token: a double-quoted text or a run of non-space characters.
bool NextToken(std::string_view& rest, std::string& token) {
    // False means either that nothing is left or that an opening quote is never closed. On success
    // rest keeps what follows the token, so repeated calls walk along the line.
    size_t start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos) return false;
    rest.remove_prefix(start);
    if (rest[0] == '"') {
        // A quoted token runs to the next quote, with no escapes, so it cannot hold a quote
        // itself. For "a b" the closing quote is at 4 and substr(1, 3) gives a b.
        size_t end = rest.find('"', 1);
        if (end == std::string_view::npos) return false;
        token = std::string(rest.substr(1, end - 1));
        rest.remove_prefix(end + 1);
        return true;
    }
    size_t end = rest.find_first_of(" \t");
    token = std::string(rest.substr(0, end));
    // At the end of the line end is npos: substr accepts that as a length, but remove_prefix must
    // not go past the size.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    return true;
}

std::string RestOfLine(std::string_view rest) {
    size_t start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    rest.remove_prefix(start);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r'))
        rest.remove_suffix(1);
    // Both ends must be quotes. In until 5 expect-active "a b" the rest starts with e, so the
    // quotes survive for the second parse of the awaited line.
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"')
        rest = rest.substr(1, rest.size() - 2);
    return std::string(rest);
}

// The whole text must be one number of at least zero: 0.5 passes, while soon, 5s and -1 do not.
// from_chars reports failure without throwing.
bool IsNumber(const std::string& text, double& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

// Verb → (how many leading tokens, whether the rest of the line is one more argument,
// optional trailing tokens).
struct Shape {
    int tokens;
    bool text;
    int optional;
};
// A new verb needs an entry here and a branch in Run: without the entry ParseLine rejects it,
// without the branch Run ends with status 2.
const std::map<std::string, Shape, std::less<>>& Shapes() {
    static const std::map<std::string, Shape, std::less<>> shapes = {
        {"wait", {1, false, 0}},
        {"until", {1, true, 0}},
        {"click", {1, false, 0}},
        {"type", {1, true, 0}},
        {"key", {1, false, 0}},
        {"text", {0, true, 0}},
        {"expect-focused", {1, false, 0}},
        {"send", {2, false, 1}},
        {"expect-active", {1, false, 0}},
        {"expect-inactive", {1, false, 0}},
        {"expect-text", {1, true, 0}},
        {"expect-accessible-name", {1, true, 0}},
        {"expect-on", {1, false, 0}},
        {"expect-off", {1, false, 0}},
        {"expect-file", {1, false, 0}},
        {"screenshot", {1, false, 0}},
        {"quit", {0, false, 1}},
    };
    return shapes;
}

// ParseLine uses this to refuse a key before the run and Key uses it to build the event, so both
// accept the same names. The match is exact, including case.
std::optional<platform::InputEvent> KeyEvent(const std::string& name) {
    using platform::InputEvent;
    using platform::Key;
    if (name == "Tab") return InputEvent::KeyPress(Key::Tab);
    if (name == "Shift+Tab") return InputEvent::KeyPress(Key::Tab, platform::KeyModifiers::Shift);
    if (name == "Return") return InputEvent::KeyPress(Key::Return);
    if (name == "Escape") return InputEvent::KeyPress(Key::Escape);
    if (name == "Backspace") return InputEvent::KeyPress(Key::Backspace);
    if (name == "Up") return InputEvent::KeyPress(Key::Up);
    if (name == "Down") return InputEvent::KeyPress(Key::Down);
    if (name == "Left") return InputEvent::KeyPress(Key::Left);
    if (name == "Right") return InputEvent::KeyPress(Key::Right);
    if (name == "Home") return InputEvent::KeyPress(Key::Home);
    if (name == "End") return InputEvent::KeyPress(Key::End);
    return std::nullopt;
}

// An object that is on itself but not active in the hierarchy must have an inactive ancestor,
// which the failure text then points out.
std::string Describe(const platform::SceneObject& o) {
    if (o.activeInHierarchy()) return "active";
    return o.activeSelf() ? "inactive (a parent is inactive)" : "inactive";
}

}  // namespace

// Cuts the comment, reads the verb, takes arguments by the verb's Shape and then checks their
// values. It calls itself for the expectation inside until, with the same line number, so errors
// in there name the right line.
platform::Result<ScriptCommand> Automation::ParseLine(const std::string& line, int number) {
    std::string_view rest(line);
    // A # begins a comment only when no quote comes before it, so expect-text title "No #1" keeps
    // its text.
    if (size_t hash = rest.find('#');
        hash != std::string_view::npos && rest.substr(0, hash).find('"') == std::string_view::npos)
        rest = rest.substr(0, hash);
    ScriptCommand c{number, line, {}, {}};
    if (!NextToken(rest, c.verb)) return c;  // blank or comment: an empty verb
    auto bad = [&](const std::string& why) {
        return platform::Failure{"script line " + std::to_string(number) + ": " + why + ": " +
                                 line};
    };
    auto shape = Shapes().find(c.verb);
    if (shape == Shapes().end()) return bad("unknown command \"" + c.verb + "\"");
    for (int i = 0; i < shape->second.tokens; ++i) {
        std::string token;
        if (!NextToken(rest, token)) return bad("missing argument");
        c.args.push_back(token);
    }
    // A text verb takes everything left, so extra words are no error and absent text becomes an
    // empty argument.
    if (shape->second.text) {
        c.args.push_back(RestOfLine(rest));
    } else {
        for (int i = 0; i < shape->second.optional; ++i) {
            // Remembers the place before the token, since send needs its argument from the first
            // character: for {"a": 1} the token alone would be {"a":.
            std::string_view before = rest;
            std::string token;
            if (!NextToken(rest, token)) break;
            // An argument to send is the rest of the line, so JSON with spaces stays whole.
            c.args.push_back(c.verb == "send" ? RestOfLine(before) : token);
            // Marks the line as used up; otherwise the check below would report the leftover 1} as
            // unexpected.
            if (c.verb == "send") rest = {};
        }
        std::string extra;
        if (NextToken(rest, extra)) return bad("unexpected \"" + extra + "\"");
    }
    // Run later passes the seconds to std::stod, which throws on text that is no number, so such
    // text is refused here.
    double number_value = 0;
    if ((c.verb == "wait" || c.verb == "until") && !IsNumber(c.args[0], number_value))
        return bad("expected seconds");
    // The inner line is parsed now only to find its errors; Until parses it again when it runs.
    // The prefix test also refuses a nested until, and an absent expectation, whose verb is empty.
    if (c.verb == "until") {
        auto awaited = ParseLine(c.args[1], number);
        if (!awaited) return platform::Failure{awaited.error()};
        if (awaited->verb.rfind("expect-", 0) != 0)
            return bad("until takes an expect- line, not \"" + awaited->verb + "\"");
    }
    if (c.verb == "key" && !KeyEvent(c.args[0])) return bad("unknown key \"" + c.args[0] + "\"");
    if (c.verb == "quit" && !c.args.empty() && !IsNumber(c.args[0], number_value))
        return bad("expected an exit code");
    return c;
}

platform::Result<std::vector<ScriptCommand>> Automation::Parse(std::istream& script) {
    std::vector<ScriptCommand> commands;
    std::string line;
    // Blank and comment lines are left out of the result but still counted, so the numbers match
    // the script.
    for (int number = 1; std::getline(script, line); ++number) {
        auto c = ParseLine(line, number);
        if (!c) return platform::Failure{c.error()};
        if (!c->verb.empty()) commands.push_back(std::move(*c));
    }
    return commands;
}

platform::SceneObject* Automation::Find(const std::string& object) const {
    return runtime_.engine().Find(object);
}

// After the window has reported its end, further calls do nothing, so a loop that waits here must
// test closed_ itself.
void Automation::Frame() {
    if (!window_) {
        runtime_.Step();
    } else if (!closed_ && !window_->Frame()) {
        closed_ = true;
    }
}

void Automation::Deliver(const platform::InputEvent& event) {
    if (window_)
        window_->Deliver(event);
    else
        runtime_.events().Queue(event);
}

// Without a window, time moves only when frames run: 30 frames give 30 / 60 = 0.5 s. A loop that
// waits on this clock must therefore call Frame.
double Automation::Clock() const {
    return window_ ? WindowLoop::Now()
                   : static_cast<double>(runtime_.frames()) * AppRuntime::kFrameStep;
}

void Automation::Wait(double seconds) {
    if (!window_) {
        runtime_.Advance(seconds);
        return;
    }
    const double end = Clock() + seconds;
    while (Clock() < end && !closed_ && !runtime_.engine().quitRequested()) Frame();
}

// Checks in turn that the object is active, has a rectangle, is on top at its centre and is
// interactable. The first miss fills why, which Tap reports when its time runs out.
bool Automation::TakesPresses(platform::SceneObject& object, std::string& why) {
    if (!object.activeInHierarchy()) {
        why = object.Path() + " is inactive";
        return false;
    }
    platform::Vector2 at;
    if (!platform::EventSystem::ScreenCentre(object, at)) {
        why = object.Path() + " has no layout rectangle";
        return false;
    }
    // The centre is in screen coordinates while Raycast is given canvas ones, hence the
    // conversion.
    platform::Graphic* hit = platform::EventSystem::Raycast(platform::Canvas::ScreenToCanvas(at));
    auto within = [](const platform::SceneObject* inner, const platform::SceneObject* outer) {
        for (; inner; inner = inner->parent())
            if (inner == outer) return true;
        return false;
    };
    // A hit counts in both directions: on something inside the object, such as a label in a
    // button, or on an ancestor the object is part of. Any other hit, or none, refuses the press.
    if (!hit || !(within(&hit->gameObject(), &object) || within(&object, &hit->gameObject()))) {
        why = object.Path() + " is covered by " + (hit ? hit->gameObject().Path() : "nothing");
        return false;
    }
    // An object without a Selectable passes, as it has no interactable state that could refuse the
    // press.
    if (auto* selectable = object.GetComponent<platform::Selectable>();
        selectable && !selectable->IsInteractable()) {
        why = object.Path() + " is not interactable";
        return false;
    }
    return true;
}

// On the fixed step the press is sent at once, with no check of what lies on top; in a window it
// first waits for TakesPresses. Both ways run one frame after the press and one after the release,
// so the two fall in separate frames.
platform::Status Automation::Tap(platform::SceneObject& object) {
    if (!window_) {
        platform::Vector2 at;
        if (!platform::EventSystem::ScreenCentre(object, at))
            return platform::Failure{object.Path() + " has no layout rectangle"};
        constexpr int kFinger = 1;
        Deliver(platform::InputEvent::Down(at, kFinger));
        Frame();
        Deliver(platform::InputEvent::Up(at, kFinger));
        Frame();
        return {};
    }
    // In a window screens fade and slide in on the real clock, so the press waits until a
    // person could make it: the object is on top at its centre and takes presses.
    std::string why;
    // The object is tried before the clock is read, so one that is ready is pressed without delay.
    // On timeout, why holds the reason from the latest try.
    const double end = Clock() + kClickWaitSeconds;
    while (!TakesPresses(object, why)) {
        if (closed_) return platform::Failure{"the window was closed"};
        if (Clock() > end) return platform::Failure{why};
        Frame();
    }
    // The object may have moved while the loop ran, so its centre is taken afresh. The result can
    // be ignored because TakesPresses has just found a centre for the same object.
    platform::Vector2 at;
    (void)platform::EventSystem::ScreenCentre(object, at);
    Deliver(platform::InputEvent::Move(at));
    Deliver(platform::InputEvent::Down(at));
    Frame();
    Deliver(platform::InputEvent::Up(at));
    Frame();
    return {};
}

platform::Status Automation::Click(const std::string& object) {
    auto* o = Find(object);
    if (!o) return platform::Failure{"no object " + object};
    return Tap(*o);
}

platform::Status Automation::Type(const std::string& object, const std::string& text) {
    auto* o = Find(object);
    if (!o) return platform::Failure{"no object " + object};
    if (platform::Status tapped = Tap(*o); !tapped) return tapped;
    // The text event names no target, so after a tap that focused something else, even a child of
    // the object, it must not be sent.
    if (runtime_.events().currentSelectedGameObject() != o)
        return platform::Failure{object + " did not take the focus"};
    Deliver(platform::InputEvent::Text(text));
    Frame();
    return {};
}

platform::Status Automation::Key(const std::string& key) {
    auto e = KeyEvent(key);
    if (!e) return platform::Failure{"unknown key " + key};
    Deliver(*e);
    // A key typed by the script goes down and up within one frame.
    Deliver(platform::InputEvent::KeyRelease(e->key, e->modifiers));
    Frame();
    return {};
}

platform::Status Automation::Text(const std::string& text) {
    if (!runtime_.events().currentSelectedGameObject())
        return platform::Failure{"nothing has the focus"};
    Deliver(platform::InputEvent::Text(text));
    Frame();
    return {};
}

platform::Status Automation::Send(const std::string& object, const std::string& operation,
                                  const std::string& arg) {
    auto* o = Find(object);
    if (!o) return platform::Failure{"no object " + object};
    nlohmann::json value = nullptr;
    if (!arg.empty()) {
        // With exceptions off, bad JSON comes back as discarded and the raw text is sent instead:
        // true goes as a boolean, 7 as a number, sometimes as a string. An empty arg goes as null.
        value = nlohmann::json::parse(arg, nullptr, false);
        if (value.is_discarded()) value = arg;
    }
    // No frame runs here, unlike in Click or Key, so effects that need frames show only after a
    // later wait or until.
    return o->SendMessage(operation, value);
}

// Until cuts this message at its first line break to put its own line on top, so the break must
// stay ahead of the expected part.
ScriptOutcome Automation::Fail(const ScriptCommand& c, const std::string& expected,
                               const std::string& found) const {
    return {1, "script line " + std::to_string(c.line) + ": " + c.source +
                   "\n  expected: " + expected + "\n  found: " + found};
}

// Relies on ParseLine for the number of args. A step that fails becomes status 1, with the step's
// error as what was found.
ScriptOutcome Automation::Run(const ScriptCommand& c) {
    const auto& a = c.args;
    auto step = [&](const platform::Status& done) -> ScriptOutcome {
        return done ? ScriptOutcome{} : Fail(c, "the command to run", done.error());
    };
    if (c.verb == "wait") {
        Wait(std::stod(a[0]));
        return {};
    }
    if (c.verb == "until") return Until(c);
    if (c.verb == "click") return step(Click(a[0]));
    if (c.verb == "type") return step(Type(a[0], a[1]));
    if (c.verb == "key") return step(Key(a[0]));
    if (c.verb == "text") return step(Text(a[0]));
    if (c.verb == "expect-focused") {
        auto* o = Find(a[0]);
        if (!o) return Fail(c, a[0] + " focused", "no such object");
        platform::SceneObject* focused = runtime_.events().currentSelectedGameObject();
        if (focused != o)
            return Fail(c, o->Path() + " focused", focused ? focused->Path() : "nothing");
        return {};
    }
    if (c.verb == "send") return step(Send(a[0], a[1], a.size() > 2 ? a[2] : ""));
    if (c.verb == "expect-active" || c.verb == "expect-inactive") {
        bool wantActive = c.verb == "expect-active";
        auto* o = Find(a[0]);
        if (!o) return Fail(c, a[0] + (wantActive ? " active" : " inactive"), "no such object");
        if (o->activeInHierarchy() != wantActive)
            return Fail(c, wantActive ? "active" : "inactive", Describe(*o));
        return {};
    }
    if (c.verb == "expect-text") {
        auto* o = Find(a[0]);
        if (!o) return Fail(c, "\"" + a[1] + "\"", "no object " + a[0]);
        auto text = platform::GetObjectText(*o);
        if (!text) return Fail(c, "\"" + a[1] + "\"", a[0] + " carries no text");
        if (*text != a[1]) return Fail(c, "\"" + a[1] + "\"", "\"" + *text + "\"");
        return {};
    }
    if (c.verb == "expect-accessible-name") {
        auto* o = Find(a[0]);
        if (!o) return Fail(c, "\"" + a[1] + "\"", "no object " + a[0]);
        const std::string name = platform::AccessibleName(*o);
        if (name != a[1]) return Fail(c, "\"" + a[1] + "\"", "\"" + name + "\"");
        return {};
    }
    if (c.verb == "expect-on" || c.verb == "expect-off") {
        const bool wantOn = c.verb == "expect-on";
        auto* o = Find(a[0]);
        auto* toggle = o ? o->GetComponent<platform::Toggle>() : nullptr;
        // A missing object and an object without a Toggle both leave toggle null; only the text
        // tells them apart.
        if (!toggle) return Fail(c, "a toggle " + a[0], o ? "no toggle on it" : "no such object");
        if (toggle->isOn != wantOn) return Fail(c, wantOn ? "on" : "off", wantOn ? "off" : "on");
        return {};
    }
    if (c.verb == "expect-file") {
        if (!platform::Files::Exists(a[0]))
            return Fail(c, "file " + a[0] + " in the data folder", "no such file");
        return {};
    }
    if (c.verb == "screenshot") {
        std::string error;
        if (!runtime_.SaveScreenshot(a[0], error)) return Fail(c, "a screenshot in " + a[0], error);
        return {};
    }
    if (c.verb == "quit") {
        // The flag is needed because quit with code 0 returns the same status as success, and the
        // loop over the commands would go on.
        quit_ = true;
        quitCode_ = a.empty() ? 0 : std::stoi(a[0]);
        return {quitCode_, ""};
    }
    return {2, "script line " + std::to_string(c.line) + ": unknown command " + c.verb};
}

ScriptOutcome Automation::Until(const ScriptCommand& c) {
    auto awaited = ParseLine(c.args[1], c.line);
    if (!awaited) return {2, awaited.error()};
    const double end = Clock() + std::stod(c.args[0]);
    // The expectation is tested before the first frame, so until 0 still checks once, and it is
    // tested again after the last frame before giving up.
    for (;;) {
        ScriptOutcome outcome = Run(*awaited);
        if (outcome.status == 0) return outcome;
        if (closed_ || runtime_.engine().quitRequested() || Clock() >= end) {
            outcome.message = "script line " + std::to_string(c.line) + ": " + c.source + " (for " +
                              c.args[0] + " s)" +
                              (outcome.message.find('\n') != std::string::npos
                                   ? outcome.message.substr(outcome.message.find('\n'))
                                   : "\n  " + outcome.message);
            return outcome;
        }
        Frame();
    }
}

ScriptOutcome Automation::Run(const std::vector<ScriptCommand>& commands, std::ostream* trace) {
    for (const auto& c : commands) {
        // std::endl flushes, so the trace already shows a command while it is still running.
        if (trace) *trace << "[" << c.line << "] " << c.source << std::endl;
        ScriptOutcome outcome = Run(c);
        // The command's own result comes first; a closed window or a quit asked for by the
        // application is looked at only when the command succeeded, and keeps the next one from
        // running.
        if (quit_ || outcome.status != 0) return outcome;
        if (closed_)
            return {1, "script line " + std::to_string(c.line) + ": the window was closed"};
        if (auto code = runtime_.engine().quitRequested()) return {*code, ""};
    }
    return {};
}

}  // namespace app
