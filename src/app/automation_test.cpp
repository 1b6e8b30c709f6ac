/*
 * Exercises the script driver and the application's start: parsing alone, runs against a started
 * main scene, and starts that must fail. The parser cases need no application and look only at
 * messages and arguments. The scene tests build a MainScene, stop if it did not start, run short
 * scripts or single lines and compare the status and parts of the message. Some scripts end with a
 * quit code that differs from the expected status, so a run that goes on too far shows up as a
 * wrong number.
 */
#include "app/automation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/app_flow_test_support.h"

using app::Automation;
using app::test_support::MainScene;
using app::test_support::TestDeployment;

TEST(AutomationScript, LinesItDoesNotUnderstandNameTheirNumber) {
    struct Case {
        const char* script;
        const char* fragment;
    };
    for (const Case& c : {Case{"wait 1\nfly away\n", "script line 2: unknown command"},
                          Case{"# comment\n\nwait soon\n", "script line 3: expected seconds"},
                          Case{"key Space\n", "script line 1: unknown key"},
                          Case{"click\n", "script line 1: missing argument"},
                          Case{"expect-active a b\n", "script line 1: unexpected"},
                          Case{"quit now\n", "script line 1: expected an exit code"},
                          Case{"until soon expect-active a\n", "script line 1: expected seconds"},
                          Case{"until 5 click a\n", "script line 1: until takes an expect- line"},
                          Case{"until 5 expect-active\n", "script line 1: missing argument"}}) {
        std::istringstream in(c.script);
        auto parsed = Automation::Parse(in);
        EXPECT_FALSE(parsed) << c.script;
        EXPECT_NE(parsed.error().find(c.fragment), std::string::npos) << parsed.error();
    }
    // Valid lines cover a trailing comment, a quoted object name, quoted text and an optional
    // argument to send.
    std::istringstream ok(
        "wait 0.5 # half a second\nclick \"Button - Instructions OK\"\nexpect-text contentStatus "
        "\"a b\"\n"
        "send AppController OnSearch true\nquit 3\n");
    auto commands = Automation::Parse(ok);
    ASSERT_TRUE(commands) << commands.error();
    ASSERT_EQ(commands->size(), 5u);
    // The quotes are gone from both the object name and the text, while the spaces inside them
    // stay.
    EXPECT_EQ((*commands)[1].args[0], "Button - Instructions OK");
    EXPECT_EQ((*commands)[2].args[1], "a b");
    // The parser keeps the argument as text; it becomes a JSON boolean only in Send.
    EXPECT_EQ((*commands)[3].args[2], "true");
}

TEST(AutomationScript, FailedExpectationReportsLineExpectedAndFound) {
    MainScene scene(TestDeployment(true));
    ASSERT_TRUE(scene.started) << scene.startError;
    // The panel is not active yet after 0.1 s, so the second line fails. Reaching the last line
    // would give status 5 instead of 1.
    std::istringstream in("wait 0.1\nexpect-active menuPanel\nquit 5\n");
    auto commands = Automation::Parse(in);
    ASSERT_TRUE(commands) << commands.error();
    auto outcome = scene.driver.Run(*commands);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.message.find("script line 2: expect-active menuPanel"), std::string::npos)
        << outcome.message;
    EXPECT_NE(outcome.message.find("expected: active"), std::string::npos);
    EXPECT_NE(outcome.message.find("found: inactive"), std::string::npos);
}

TEST(AutomationScript, AccessibleNameAndToggleChecksSayWhatTheyFound) {
    MainScene scene(TestDeployment(true));
    ASSERT_TRUE(scene.started) << scene.startError;
    struct Case {
        const char* line;
        int status;
        const char* found;
    } const cases[] = {
        {"expect-accessible-name \"Speed - 0.5\" 0.5×", 0, ""},
        {"expect-accessible-name \"Speed - 0.5\" half", 1, "found: \"0.5×\""},
        {"expect-accessible-name nothing-here x", 1, "found: no object nothing-here"},
        {"expect-off \"Speed - 0.75\"", 0, ""},
        {"expect-on \"Speed - 0.75\"", 1, "found: off"},  // never shown, so none is on
        {"expect-on \"Button - Instructions OK\"", 1, "found: no toggle on it"},
    };
    for (const Case& c : cases) {
        // Lines are parsed and run one at a time on the same scene, so a failed row does not keep
        // the later ones from being checked.
        auto command = Automation::ParseLine(c.line, 1);
        ASSERT_TRUE(command) << command.error();
        auto outcome = scene.driver.Run(*command);
        EXPECT_EQ(outcome.status, c.status) << c.line << "\n" << outcome.message;
        EXPECT_NE(outcome.message.find(c.found), std::string::npos) << outcome.message;
    }
}

// "until" runs frames until its expectation holds, or fails as that expectation did once the
// time is up, naming its own line.
TEST(AutomationScript, UntilWaitsForItsExpectationOrFailsAsItDid) {
    MainScene scene(TestDeployment(true));
    ASSERT_TRUE(scene.started) << scene.startError;
    // The first three lines must hold for the fourth to run: the instructions appear, OK is
    // clicked and the menu opens. The menu then stays open, so waiting for it to go inactive uses
    // up its 0.5 s and fails.
    std::istringstream in(
        "until 5 expect-active instructionsPanel\nclick \"Button - Instructions OK\"\n"
        "until 5 expect-active menuPanel\nuntil 0.5 expect-inactive menuPanel\n");
    auto commands = Automation::Parse(in);
    ASSERT_TRUE(commands) << commands.error();
    auto outcome = scene.driver.Run(*commands);
    EXPECT_EQ(outcome.status, 1);
    // The first line of the message must be that of the whole until command, not of the
    // expectation inside it, while the found part below still comes from the expectation.
    EXPECT_NE(
        outcome.message.find("script line 4: until 0.5 expect-inactive menuPanel (for 0.5 s)"),
        std::string::npos)
        << outcome.message;
    EXPECT_NE(outcome.message.find("found: active"), std::string::npos) << outcome.message;
}

TEST(AutomationScript, QuitEndsTheRunWithItsCode) {
    MainScene scene(TestDeployment(true));
    ASSERT_TRUE(scene.started) << scene.startError;
    // No object is meant to match the last line, so running it would end with status 1; status 4
    // shows that quit stopped the script.
    std::istringstream in(
        "wait 0.1\nexpect-active instructionsPanel\nquit 4\nexpect-active nothing\n");
    auto outcome = scene.driver.Run(*Automation::Parse(in));
    EXPECT_EQ(outcome.status, 4);
}

TEST(AutomationScript, ASendWhoseArgumentDoesNotDecodeFailsTheLine) {
    MainScene scene(TestDeployment(true));
    ASSERT_TRUE(scene.started) << scene.startError;
    // The word sometimes is not JSON, so Send passes it on as a string, which the operation
    // refuses because it wants a boolean. The quit code 4 would show that the failure had been
    // passed over.
    std::istringstream in("wait 0.1\nsend AppController OnSearch sometimes\nquit 4\n");
    auto commands = Automation::Parse(in);
    ASSERT_TRUE(commands) << commands.error();
    auto outcome = scene.driver.Run(*commands);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.message.find("OnSearch: argument \"sometimes\": expected true or false"),
              std::string::npos)
        << outcome.message;
    // The refused message must have no effect: the search panel stays closed.
    EXPECT_FALSE(scene.Active("searchPanel"));
}

TEST(AutomationStart, BadDeploymentAndUnwritableDataFolderAreStatusTwo) {
    {
        // The text is valid JSON, but liveBuild holds a string. The error has to name both the
        // file and the key.
        MainScene broken(R"({"liveBuild": "yes"})");
        EXPECT_FALSE(broken.started);
        EXPECT_NE(broken.startError.find("deployment.json"), std::string::npos)
            << broken.startError;
        EXPECT_NE(broken.startError.find("liveBuild"), std::string::npos) << broken.startError;
    }

    platform::test_support::TempFolder folder;
    folder.Write("file", "not a folder");
    app::AppRuntime runtime;
    app::RuntimeOptions options;
    // The parent of this path is a regular file, so the folder cannot be created whatever rights
    // the user running the test has.
    options.dataDir = folder / "file/data";
    // These starts need no drawing, and without a renderer the test does not depend on one being
    // available.
    options.render = false;
    auto error = runtime.Start(options);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->exitStatus, 2);
    EXPECT_NE(error->message.find("cannot be written"), std::string::npos) << error->message;
}

TEST(AutomationStart, DamagedDataAssetStopsTheStartWithItsName) {
    namespace fs = std::filesystem;
    struct Case {
        const char* file;
        const char* content;
        const char* asset;
    };
    // The two rows fail in different ways: the first is cut off and does not parse, the second
    // parses but has a number under videos.
    const Case cases[] = {
        {"Localization.json", "{\"Items\": [", "Localization"},
        {"VideosLocations.json", "{\"videos\": 7}", "VideosLocations"},
    };
    for (const auto& c : cases) {
        platform::test_support::TempFolder folder;
        // The shipped assets, with one data asset replaced by a damaged copy.
        fs::create_directories(folder / "assets");
        for (const auto& entry : fs::directory_iterator(MIRELUNE_ASSETS_DIR))
            fs::create_symlink(entry.path(), folder / "assets" / entry.path().filename());
        folder.Write(std::string("assets/") + c.file, c.content);
        folder.Write("deployment.json", TestDeployment(true));
        app::AppRuntime runtime;
        app::RuntimeOptions options;
        options.dataDir = folder / "data";
        options.assets = folder / "assets";
        options.deployment = folder / "deployment.json";
        options.render = false;
        auto error = runtime.Start(options);
        ASSERT_TRUE(error) << c.file;
        EXPECT_EQ(error->exitStatus, 2);
        // The message must name the asset, so a start that fails for another reason does not pass.
        EXPECT_NE(error->message.find(c.asset), std::string::npos) << error->message;
    }
}
