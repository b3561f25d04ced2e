/*
 * Feeds JSON texts to parseText and typed reads to Field, and compares the message of the
 * DocumentError that comes out. Two helpers turn the exception into a string, empty on success, so
 * that tables can hold good and bad cases together. The tests cover the place named in a message,
 * the limits on depth, values and bytes, the kind and range checks of typed reads, and the length
 * of what a message quotes.
 */
#include "engine/core/checked_json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace sl::checked {
namespace {

// Only DocumentError is caught. An exception of another type, such as one from the JSON library,
// escapes and fails the test, which is how the wrapping of library errors is checked.
std::string parseError(const std::string& text, const Limits& limits = {}) {
    try {
        parseText(text, "doc.json", limits);
    } catch (const DocumentError& e) {
        return e.what();
    }
    return "";
}

// Each bad text gives one DocumentError naming the document and, where there is one, the place.
TEST(CheckedJson, EveryLibraryErrorBecomesOneMessageWithThePlace) {
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        {R"({"until": 1e400})", "doc.json: at until: number out of range (1e400)"},
        {R"({"objects": [{"position": [0, -1e400, 0]}]})", "doc.json: at objects[0].position[1]: number out of range"},
        {R"({"a": [1, 2, 3e999]})", "doc.json: at a[2]: number out of range"},
        {R"({"a": )", "doc.json: at a: not valid JSON at byte 7"},
        {"{\"a\": \"\xff\"}", "doc.json: at a: not valid JSON"},
        {"", "doc.json: not valid JSON"},
        {R"({"a": 1} trailing)", "doc.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        std::string error = parseError(c.text);
        // A result of 0 from rfind with start 0 means the message begins with the expected text,
        // so the document name and place must come first while the library's own details may
        // follow.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << c.text << " -> " << error;
    }
}

TEST(CheckedJson, DepthValueCountAndSizeAreBoundedWithoutDeepRecursion) {
    // The depth limit is inclusive: 64 brackets parse and the next level is refused. With 100000
    // open brackets, a parser that recursed once per level could exhaust the stack before
    // reporting anything.
    std::string deep(100000, '[');
    EXPECT_NE(parseError(deep).find("nested deeper than 64 levels"), std::string::npos);
    std::string ok = std::string(64, '[') + std::string(64, ']');
    EXPECT_EQ(parseError(ok), "");
    Limits few;
    few.maxValues = 10;
    EXPECT_NE(parseError("[1,2,3,4,5,6,7,8,9,10,11]", few).find("more than 10 values"), std::string::npos);
    Limits small;
    small.maxBytes = 8;
    EXPECT_NE(parseError("[1,2,3,4,5]", small).find("larger than 8 bytes"), std::string::npos);
    EXPECT_NE(parseError("[1]", few), "more");  // a small document is fine
}

TEST(CheckedJson, ReadFileNamesAMissingFile) {
    try {
        readFile("/nonexistent/dir/x.json");
        // Reached only when nothing was thrown; without it a silent success would pass.
        FAIL();
    } catch (const DocumentError& e) {
        EXPECT_EQ(std::string(e.what()), "/nonexistent/dir/x.json: cannot open the file");
    }
}

// Parsing happens outside the try, so a mistake in a case's own text escapes as an exception
// instead of passing for the read error under test.
std::string readError(const std::function<void(const Field&)>& read, const std::string& text) {
    nlohmann::json doc = parseText(text, "doc.json");
    try {
        read(Field(doc, "doc.json: object 'Player'"));
    } catch (const DocumentError& e) {
        return e.what();
    }
    return "";
}

TEST(CheckedJson, TypedReadsCheckKindRangeAndTypeAndNameTheField) {
    // Many inputs sit just past a type's limit. 4294967296 is 2^32 and would become 0 if cut to 32
    // bits, 2147483648 is one above the largest int, 9.3e18 exceeds int64_t, and 1e39 is a valid
    // double too large for a float. 3.0 is accepted as an integer because its value is whole,
    // while 2.5 is not.
    struct Case {
        std::function<void(const Field&)> read;
        std::string text;
        std::string expected;  // "" when the read succeeds
    } cases[] = {
        {[](const Field& f) { f.member("until").number(0.001, 3600); }, R"({"until": 1e308})",
         "doc.json: object 'Player' field until: must be from 0.001 to 3600, found 1e+308"},
        {[](const Field& f) { f.member("until").number(0.001, 3600); }, R"({"until": 5})", ""},
        {[](const Field& f) { f.member("until").number(); }, R"({"until": "5"})",
         "doc.json: object 'Player' field until: expected a number, found \"5\""},
        {[](const Field& f) { f.member("until"); }, R"({})", "doc.json: object 'Player' field until: missing"},
        {[](const Field& f) { f.member("a").at(1).member("index").integer<int>(0); },
         R"({"a": [{}, {"index": 4294967296}]})",
         "doc.json: object 'Player' field a[1].index: must be a whole number from 0 to 2147483647, found "
         "4294967296"},
        {[](const Field& f) { f.member("n").integer<int>(); }, R"({"n": 2147483648})", "must be a whole number"},
        {[](const Field& f) { f.member("n").integer<int>(); }, R"({"n": 18446744073709551615})",
         "must be a whole number"},
        {[](const Field& f) { f.member("n").integer<int64_t>(); }, R"({"n": 9.3e18})", "must be a whole number"},
        {[](const Field& f) { f.member("n").integer<int>(); }, R"({"n": 2.5})", "must be a whole number"},
        {[](const Field& f) { EXPECT_EQ(f.member("n").integer<int>(), 3); }, R"({"n": 3.0})", ""},
        {[](const Field& f) { f.member("x").numberAsFloat(); }, R"({"x": 1e39})", "must be from"},
        {[](const Field& f) { f.member("on").boolean(); }, R"({"on": 1})", "expected true or false, found 1"},
        {[](const Field& f) { f.member("role").string(16); }, R"({"role": "ENEMYENEMYENEMYENEMY"})",
         "field role: longer than 16 bytes"},
        {[](const Field& f) { f.member("role").string(); }, R"({"role": [[[1]]]})",
         "expected a string, found an array"},
        {[](const Field& f) { f.allowOnly({"a", "b"}); }, R"({"a": 1, "c": 2})",
         "doc.json: object 'Player': unknown key \"c\""},
        {[](const Field& f) { EXPECT_FALSE(f.optional("zz")); }, R"({"a": 1})", ""},
        {[](const Field& f) { f.member("a").at(3); }, R"({"a": [1]})", "field a: has no element 3"},
    };
    for (const Case& c : cases) {
        std::string error = readError(c.read, c.text);
        // An empty expectation needs its own branch: find("") matches at position 0 of any
        // message, so the substring check would pass even after an error.
        if (c.expected.empty()) EXPECT_EQ(error, "") << c.text;
        else EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(CheckedJson, PlacesInMessagesStayShortAndEscapedHoweverLongOrOddTheKeys) {
    const std::string longKey(5000, 'k');
    // The doubled backslash puts a JSON escape in the text, so the parsed key holds a real
    // newline, which the message must show escaped again.
    std::string text = "{\"" + longKey + "\": {\"a\\nb\": [1e400]}}";
    std::string error = parseError(text);
    EXPECT_LT(error.size(), 300u) << error;
    EXPECT_NE(error.find("\"a\\nb\""), std::string::npos) << error;  // quoted, the newline escaped
    // The same long key now goes through Field, which builds its place from member calls and not
    // during parsing. The read fails because the value is a number.
    nlohmann::json doc = parseText("{\"" + longKey + "\": 1}", "doc.json");
    std::string fieldError;
    try {
        Field(doc, "doc.json").member(longKey).string();
    } catch (const DocumentError& e) {
        fieldError = e.what();
    }
    EXPECT_LT(fieldError.size(), 300u) << fieldError;
}

TEST(CheckedJson, AnExcerptNeverQuotesAHugeValueWhole) {
    // 10 << 20 makes a string of 10 MiB, against an excerpt of under 80 bytes.
    nlohmann::json huge = std::string(10 << 20, 'x');
    EXPECT_LT(excerpt(huge).size(), 80u);
    EXPECT_EQ(excerpt(nlohmann::json::array()), "an array");
}

}  // namespace
}  // namespace sl::checked
