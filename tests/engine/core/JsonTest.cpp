// Every kind of JSON error is an answer with the file and the place, never an exception out of
// the parser.

#include "engine/core/Json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(JsonTest, EveryKindOfParseErrorNamesThePlace) {
    struct Case {
        std::string text;
        std::string error;  // empty: parses
    };
    const Case cases[] = {
        {"{\"a\": 1e400}", "f.json: line 1, column 11: number overflow parsing '1e400'"},
        {"[\n  0,\n  -1e309\n]", "f.json: line 3, column 8: number overflow parsing '-1e309'"},
        {"{\"a\": }", "f.json: line 1, column 7: syntax error while parsing value"},
        {"\"\xff\"", "f.json: line 1, column 2: syntax error while parsing value - invalid string: ill-formed UTF-8 byte"},
        {"", "f.json: line 1, column 1: syntax error while parsing value - unexpected end of input"},
        {"[1e308, 99999999999999999999999, 4.9e-325]", ""},  // the big integer is a double; the tiny one 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = engine::ParseJson(c.text, "f.json");
        if (c.error.empty()) {
            EXPECT_TRUE(r) << r.Error();
            continue;
        }
        ASSERT_FALSE(r);
        EXPECT_EQ(r.Error().substr(0, c.error.size()), c.error) << r.Error();
    }
}

}  // namespace
