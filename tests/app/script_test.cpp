/*
 * Feeds scripts to the parser and checks the two possible results: a script, or no script and an
 * error text. One well-formed script is read back field by field, then a table of malformed ones
 * is matched against fragments of their messages. The other tests stress size and source with huge
 * or deeply nested text, a fixture file and a path that cannot be opened. Tests using loadScript
 * start from a path; the others pass the text with a label standing for the file name.
 */
#include <gtest/gtest.h>

#include "app/runner/script.h"

namespace sl::app {
namespace {

TEST(Script, ReadsEveryStepKind) {
    ScriptParse p = parseScript(R"({"steps": [
        {"at": 0.5, "do": "start"}, {"at": 1, "do": "zoom", "value": 1.0}, {"do": "look", "dx": -40, "dy": 12},
        {"at": 2, "do": "aim", "target": {"role": "ENEMY", "part": "Head", "index": 1, "headshotOnly": true}},
        {"at": 2, "do": "fire"}, {"do": "pause"}, {"do": "press", "tag": "TAG_BTN_LVLEND_HOME"},
        {"do": "press", "name": "Play"}, {"at": 30, "do": "wait"}], "until": 40})",
                                "s.json");
    // The ASSERT ends the test before the next line dereferences an absent script.
    ASSERT_TRUE(p.script) << p.error;
    const Script& s = *p.script;
    ASSERT_EQ(s.steps.size(), 9u);
    EXPECT_EQ(s.until, 40);
    EXPECT_EQ(s.steps[1].kind, StepKind::Zoom);
    EXPECT_EQ(s.steps[2].dx, -40);
    EXPECT_EQ(s.steps[3].target.role, "ENEMY");
    EXPECT_EQ(s.steps[3].target.part, "Head");
    EXPECT_EQ(s.steps[3].target.index, 1);
    EXPECT_TRUE(*s.steps[3].target.headshotOnly);
    EXPECT_EQ(s.steps[6].tag, "TAG_BTN_LVLEND_HOME");
    // A press by "name" lands in the same field as a press by "tag".
    EXPECT_EQ(s.steps[7].tag, "Play");
}

struct BadScript {
    const char* text;
    const char* mustMention;
};

TEST(Script, BadInputNamesTheStepAndTheWord) {
    // Several rows probe numeric limits: 1e400 is beyond a double, 1e308 fits a double but not the
    // range 0 to 3600, -1e39 is beyond a float, and 4294967296 is 2^32, which would become 0 if
    // cut to 32 bits. Messages count steps from 1.
    const BadScript cases[] = {
        {R"({"steps": [{"do": "jump"}]})", "unknown step \"jump\""},
        {R"({"steps": [{"do": "aim", "target": {"role": "WIZARD"}}]})", "WIZARD"},
        {R"({"steps": [{"do": "aim", "target": {"role": "ENEMY", "part": "Knee"}}]})", "Knee"},
        {R"({"steps": [{"do": "aim", "target": {"role": "ENEMY", "colour": "red"}}]})", "colour"},
        {R"({"steps": [{"do": "aim", "target": {"part": "Head"}}]})", "name\" or a \"role"},
        {R"({"steps": [{"do": "zoom", "value": 3}]})", "0 to 1"},
        {R"({"steps": [{"do": "zoom"}]})", "\"value\" is missing"},
        {R"({"steps": [{"do": "press"}]})", "press needs"},
        {R"({"steps": [{"do": "fire", "speed": 2}]})", "speed"},
        {R"({"steps": [{"at": -1, "do": "fire"}]})", "negative"},
        {R"({"steps": "fire"})", "expected"},
        {R"({"steps": [], "until": 0})", "until"},
        {R"({"steps": [], "extra": 1})", "extra"},
        {R"({"steps": [)", "not valid JSON"},
        // Numbers and shapes that used to abort, hang or wrap.
        {R"({"steps": [], "until": 1e400})", "number out of range"},
        {R"({"steps": [], "until": 1e308})", "field until: must be from 0 to 3600"},
        {R"({"steps": [{"at": 1e300, "do": "fire"}]})", "step 1 field at: must be from 0 to 3600"},
        {R"({"steps": [{"do": "look", "dx": 1e10}]})", "step 1 field dx: must be from -10000 to 10000"},
        {R"({"steps": [{"do": "look", "dy": -1e39}]})", "step 1 field dy"},
        {R"({"steps": [{"do": 5}]})", "step 1 field do: must be the name of a step, found 5"},
        {R"({"steps": [{"do": "aim", "target": {"role": "ENEMY", "index": 4294967296}}]})",
         "step 1 field target.index: must be a whole number from 0 to 1000"},
        {R"({"steps": [{"do": "aim", "target": {"role": "ENEMY", "headshotOnly": 1}}]})", "target.headshotOnly"},
        {R"({"steps": [{"do": "zoom", "value": "1"}]})", "field value: expected a number"},
    };
    for (const BadScript& c : cases) {
        ScriptParse p = parseScript(c.text, "bad.json");
        EXPECT_FALSE(p.script) << c.text;
        EXPECT_NE(p.error.find(c.mustMention), std::string::npos) << c.text << " -> " << p.error;
        EXPECT_NE(p.error.find("bad.json"), std::string::npos) << p.error;
    }
}

TEST(Script, HugeOrDeepInputIsReportedShortlyWithoutRecursion) {
    // 10 << 20 is 10,485,760 letters in otherwise well-formed JSON, so only the unknown role is
    // wrong and the message must not echo it whole.
    const std::string hugeRole = R"({"steps": [{"do": "aim", "target": {"role": ")" + std::string(10 << 20, 'W') + R"("}}]})";
    // The 100,000 brackets are never closed; a parser that recursed once per bracket could exhaust
    // the stack here.
    const std::string deep = R"({"steps": [{"do": "aim", "target": {"role": )" + std::string(100000, '[') + "}}]}";
    for (const std::string* text : {&hugeRole, &deep}) {
        ScriptParse p = parseScript(*text, "bad.json");
        EXPECT_FALSE(p.script);
        // The message is cut before printing so that a failure does not flood the test log.
        EXPECT_NE(p.error.find("bad.json"), std::string::npos) << p.error.substr(0, 200);
        EXPECT_LT(p.error.size(), 300u) << p.error.substr(0, 300);
    }
}

// Found by the fuzzer: a 4 KB key full of escapes was echoed whole in the error's place.
TEST(Script, FuzzFindingsGiveShortErrors) {
    for (const char* name : {"script_long_key.json"}) {
        ScriptParse p = loadScript(std::string(SIGHTLINE_APP_FIXTURES) + "/fuzz/" + name);
        EXPECT_FALSE(p.script) << name;
        EXPECT_LT(p.error.size(), 400u) << name << ": " << p.error.substr(0, 400);
    }
}

TEST(Script, AnUnreadableFileIsBadInput) {
    ScriptParse p = loadScript("/nonexistent/script.json");
    EXPECT_FALSE(p.script);
    EXPECT_NE(p.error.find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace sl::app
