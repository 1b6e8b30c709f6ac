// The automation driver: runs a script against an AppRuntime on the fixed frame step, or in
// a window on the real clock (`mirelune --window --script FILE`), where input goes through
// the window's own event queue and a click first waits until the object can take it.
//
// One command a line; "#" starts a comment; OBJECT is a path (/Canvas/menuPanel) or a bare
// name (the first object in scene order), in double quotes when it holds spaces; TEXT is the
// rest of the line (quotes around it are dropped).
//   wait SECONDS              run frames for that much game time (real time in a window)
//   until SECONDS EXPECTATION run frames until the expectation (an expect-… line) holds;
//                             it fails as that expectation did once the time has run out
//   click OBJECT              a finger's press and release at the object's centre
//   type OBJECT TEXT          click the field, then type the text
//   key KEY                   Tab, Shift+Tab, Up, Down, Return, Escape, Backspace
//   text TEXT                 type into the control that has the focus, as a keyboard does
//   expect-focused OBJECT     the object has the keyboard focus
//   send OBJECT OPERATION [ARG]   a message by name (ARG as JSON when it parses, else text)
//   expect-active OBJECT / expect-inactive OBJECT   active in the hierarchy, or not
//   expect-text OBJECT TEXT   the text as set, before shaping
//   expect-accessible-name OBJECT TEXT   what a screen reader says for it
//   expect-on OBJECT / expect-off OBJECT   a toggle that is on, or off
//   expect-file PATH          a file in the data folder
//   screenshot FILE.png
//   quit [CODE]
// A failed expectation ends the run with status 1 (the line, what was expected, what was
// found); a line it does not understand ends it with status 2 before anything runs.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/input_event.h"
#include "platform/result.h"

namespace platform {
class SceneObject;
}

namespace app {

class AppRuntime;
class WindowLoop;

struct ScriptCommand {
    int line = 0;
    std::string source;  // the line as written
    std::string verb;
    std::vector<std::string> args;
};

struct ScriptOutcome {
    int status = 0;
    std::string message;  // empty on success
};

class Automation {
  public:
    // A click in a window waits at most this long for its object to take a press.
    static constexpr double kClickWaitSeconds = 60;

    // With a window loop, frames run in that window on the real clock.
    explicit Automation(AppRuntime& runtime, WindowLoop* window = nullptr)
        : runtime_(runtime), window_(window) {}

    // Parses a whole script; the first bad line fails it, named in the failure.
    static platform::Result<std::vector<ScriptCommand>> Parse(std::istream& script);
    static platform::Result<ScriptCommand> ParseLine(const std::string& line, int number);

    // Runs every command; with a trace, prints each before it runs.
    ScriptOutcome Run(const std::vector<ScriptCommand>& commands, std::ostream* trace = nullptr);
    ScriptOutcome Run(const ScriptCommand& command);

    // The same steps for C++ tests; a failure says why.
    void Wait(double seconds);
    platform::Status Click(const std::string& object);
    platform::Status Type(const std::string& object, const std::string& text);
    platform::Status Key(const std::string& key);
    platform::Status Text(const std::string& text);
    platform::Status Send(const std::string& object, const std::string& operation,
                          const std::string& arg = "");
    platform::SceneObject* Find(const std::string& object) const;

  private:
    ScriptOutcome Fail(const ScriptCommand& c, const std::string& expected,
                       const std::string& found) const;
    platform::Status Tap(platform::SceneObject& object);
    ScriptOutcome Until(const ScriptCommand& c);
    // One frame: of the fixed step, or of the window on its clock.
    void Frame();
    void Deliver(const platform::InputEvent& event);
    // Seconds passed: game time of the fixed step, or the real clock in a window.
    double Clock() const;
    // Whether a press at the object's centre reaches it and it takes presses; else why not.
    static bool TakesPresses(platform::SceneObject& object, std::string& why);

    AppRuntime& runtime_;
    WindowLoop* window_ = nullptr;
    bool closed_ = false;  // the window was closed under the script
    bool quit_ = false;
    int quitCode_ = 0;
};

}  // namespace app
