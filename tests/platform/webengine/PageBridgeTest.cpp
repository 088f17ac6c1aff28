// The bridge's messages without a browser: what a page call may carry, and
// what is refused with which reason.
#include "webengine/PageBridge.h"

#include <gtest/gtest.h>

#include <cmath>

using kp::web::PageValue;
using webengine::BridgeCall;
using webengine::BridgeLimits;

TEST(PageBridgeTest, WellFormedCallsKeepTypesAndOrder)
{
    BridgeCall call;
    std::string why;
    // A payload is an object with the method name under "n" and the arguments under "a". Each
    // argument is an array led by a type tag, so ["i",-5] arrives as an Int and ["z"], which has
    // no value, as Null.
    ASSERT_TRUE(webengine::ParseBridgeCall(
        R"({"n":"Echo","a":[["s","中\"\\"],["i",-5],["b",false],["d",2.5],["d","NaN"],["z"],["u"]]})", {},
        &call, &why))
        << why;
    EXPECT_EQ(call.name, u"Echo");
    ASSERT_EQ(call.args.size(), 7u);
    EXPECT_EQ(call.args[0].text, u"中\"\\");
    EXPECT_EQ(call.args[1].type, PageValue::Type::Int);
    EXPECT_EQ(call.args[1].i, -5);
    EXPECT_EQ(call.args[2].type, PageValue::Type::Bool);
    EXPECT_EQ(call.args[3].d, 2.5);
    // JSON has no number for NaN, so it travels as text under the "d" tag. It never equals itself,
    // hence isnan rather than EXPECT_EQ.
    EXPECT_TRUE(std::isnan(call.args[4].d));
    EXPECT_EQ(call.args[5].type, PageValue::Type::Null);
    EXPECT_EQ(call.args[6].type, PageValue::Type::Undefined);
}

TEST(PageBridgeTest, MalformedCallsAreRefusedWithAReason)
{
    // Limits are set low so that short payloads can pass them: three arguments exceed 2, a
    // 15-letter name exceeds 8 and 300 spaces exceed 200 bytes.
    BridgeLimits limits;
    limits.maxArgs = 2;
    limits.maxPayloadBytes = 200;
    limits.maxNameChars = 8;
    // Pairs a payload with part of the reason it must be refused for. Among the malformed numbers,
    // 1.5 is not whole, 9999999999 is beyond a 32-bit integer, and "1e3" is text that the "d" tag
    // does not accept, unlike "NaN".
    struct Case
    {
        std::string payload;
        std::string reason;
    } cases[] = {
        {"", "not a JSON object"},
        {"[1,2]", "not a JSON object"},
        {"{\"n\":\"A\",", "not a JSON object"},
        {R"({"n":"A","n":"B","a":[]})", "not a JSON object"},
        {R"({"a":[]})", "no method name"},
        {R"({"n":"","a":[]})", "no method name"},
        {R"({"n":5,"a":[]})", "no method name"},
        {R"({"n":"LongerThanEight","a":[]})", "longer than 8"},
        {R"({"n":"A"})", "no argument list"},
        {R"({"n":"A","a":{}})", "no argument list"},
        {R"({"n":"A","a":[1,2,3]})", "3 arguments, more than 2"},
        {R"({"n":"A","a":[1]})", "not a typed value"},
        {R"({"n":"A","a":[["s",1]]})", "malformed"},
        {R"({"n":"A","a":[["i",1.5]]})", "malformed"},
        {R"({"n":"A","a":[["i",9999999999]]})", "malformed"},
        {R"({"n":"A","a":[["d","1e3"]]})", "number argument is malformed"},
        {R"({"n":"A","a":[["q"]]})", "malformed"},
        {R"({"n":"A","a":[["x","object"]]})", "type object cannot cross"},
        {R"({"n":"A","over":5000000})", "5000000 characters"},
        {R"({"n":"A","a":[[[[[[[[[[1]]]]]]]]]]})", "not a JSON object"},
        {std::string(300, ' '), "over the limit of 200"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.payload);
        std::string why;
        // No call is passed to fill in, so a refusal must not depend on having one.
        EXPECT_FALSE(webengine::ParseBridgeCall(c.payload, limits, nullptr, &why));
        // Only a fragment is searched for, so the wording around it can change without breaking
        // the case.
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

TEST(PageBridgeTest, ResultsAndHostArgumentsEncode)
{
    PageValue v;
    EXPECT_EQ(webengine::EncodeBridgeResult(v), "");
    v.type = PageValue::Type::Text;
    v.text = u"中\"";
    EXPECT_EQ(webengine::EncodeBridgeResult(v), "[\"s\",\"中\\\"\"]");
    // v keeps its earlier text while its type changes, so these checks also show that only the
    // field matching the current type is encoded.
    v.type = PageValue::Type::Number;
    // Infinity has no JSON number either and is sent as text under the "d" tag.
    v.d = -INFINITY;
    EXPECT_EQ(webengine::EncodeBridgeResult(v), "[\"d\",\"-Infinity\"]");
    v.type = PageValue::Type::Int;
    v.i = 7;
    EXPECT_EQ(webengine::EncodeBridgeResult(v), "[\"i\",7]");

    // The quote, the backslash, the newline and U+2028 come out escaped, since each could end or
    // alter a script string literal; the closing script tag passes through unchanged.
    EXPECT_EQ(webengine::QuoteForScript(u"a\"\\\n\u2028</script>"), "\"a\\\"\\\\\\n\\u2028</script>\"");
    // A name may be a dotted path of identifiers. The refused ones below have an empty part, a
    // leading digit, or characters such as brackets, semicolons and spaces that would make it more
    // than a name.
    for (auto name : {u"f", u"Nuvaro_OnObserve", u"app.events.$on2"})
        EXPECT_TRUE(webengine::IsScriptName(name));
    for (auto name : {u"", u"1f", u"a..b", u"a.", u".a", u"f()", u"a;b", u"a b"})
        EXPECT_FALSE(webengine::IsScriptName(name));
}
