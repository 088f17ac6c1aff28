// The channel document against JsonCpp, which the channel data was read with
// before: on hand-picked and generated texts both accept or both refuse, give
// the same values, and answer every question the data services ask of a value
// alike.
#include "DataServiceLib/ChannelDocument.h"

#include "DataServiceLib/DataServiceBackend.h"
#include "core/JsonText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using dataservice::ChannelDocument;
using dataservice::ChannelValue;

// Every question of the readers, asked of both at every node.
void ExpectSameValue(const Json::Value& json, ChannelValue value, const std::string& path)
{
    // Traces nest with the recursion, so a failure names the node by its path, such as
    // root.a[2].b.
    SCOPED_TRACE(path);
    // This compares the whole subtree, while the checks below ask the accessors one by one. A
    // mismatch ends the work on this node only; the caller goes on with its siblings.
    ASSERT_EQ(value.ToJson(), json);
    EXPECT_EQ(value.isNull(), json.isNull());
    EXPECT_EQ(value.isBool(), json.isBool());
    EXPECT_EQ(value.isString(), json.isString());
    EXPECT_EQ(value.isArray(), json.isArray());
    EXPECT_EQ(value.isObject(), json.isObject());
    EXPECT_EQ(value.isInt64(), json.isInt64());
    EXPECT_EQ(value.isUInt64(), json.isUInt64());
    EXPECT_EQ(value.isIntegral(), json.isIntegral());
    EXPECT_EQ(value.isDouble(), json.isDouble());
    EXPECT_EQ(value.isNumeric(), json.isNumeric());
    EXPECT_EQ(value.size(), json.size());
    // JsonCpp throws when a value does not fit the type asked for, so each conversion is tried
    // only where JsonCpp says it fits. 9223372036854775808, for example, is one past the int64
    // range and is compared as uint64 only.
    if (json.isInt64()) {
        EXPECT_EQ(value.asInt64(), json.asInt64());
    }
    if (json.isUInt64()) {
        EXPECT_EQ(value.asUInt64(), json.asUInt64());
    }
    if (json.isDouble()) {
        EXPECT_EQ(value.asDouble(), json.asDouble());
    }
    // JsonCpp's asString throws on arrays and objects, and its asBool throws on strings as well;
    // hence the two nested conditions. Null takes part in both conversions.
    if (!json.isArray() && !json.isObject()) {
        EXPECT_EQ(value.asString(), json.asString());
        if (!json.isString()) {
            EXPECT_EQ(value.asBool(), json.asBool());
        }
    }
    if (json.isObject()) {
        // The order of names counts here. JsonCpp lists members sorted, not as written, so the
        // keys b, a, ab and the empty key must come back as empty, a, ab, b.
        ASSERT_EQ(value.getMemberNames(), json.getMemberNames());
        for (const std::string& name : json.getMemberNames()) {
            EXPECT_TRUE(value.isMember(name));
            ExpectSameValue(json[name], value[name], path + "." + name);
        }
        // A lookup that finds nothing must answer null, as the readers may ask for members that
        // are absent.
        EXPECT_FALSE(value.isMember("\x01no such member"));
        EXPECT_TRUE(value["\x01no such member"].isNull());
    }
    if (json.isArray()) {
        for (Json::ArrayIndex i = 0; i < json.size(); ++i)
            ExpectSameValue(json[i], value[i], path + "[" + std::to_string(i) + "]");
        // The index one past the end, which is 0 for an empty array, must give null as well.
        EXPECT_TRUE(value[json.size()].isNull());
    }
}

void ExpectSameReading(const std::string& text)
{
    // The trace is cut at 300 bytes because one of the texts is over 50000 bytes long.
    SCOPED_TRACE("text: " + text.substr(0, 300));
    Json::Value json;
    std::string jsonReason, docReason;
    // Both parsers get default limits, so a difference in the outcome comes from the parsers and
    // not from their settings.
    const bool jsonOk = core::ParseJsonText(text, &json, u"Test", u"Test", {}, &jsonReason);
    const auto doc = ChannelDocument::Parse(text, u"Test", u"Test", {}, &docReason);
    // Stops here on disagreement, since only a text that both accepted has two trees to compare.
    // The reasons are printed but need not match; a refusal by the document must merely give one.
    ASSERT_EQ(doc != nullptr, jsonOk) << "JsonCpp: " << jsonReason << " / document: " << docReason;
    if (doc)
        ExpectSameValue(json, doc->Root(), "root");
    else
        EXPECT_FALSE(docReason.empty());
}

TEST(ChannelDocument, ReadsWhatJsonCppReadsOnTheEdgesOfTheGrammar)
{
    // The elements are std::string so that a text can hold a NUL byte. Those two entries need
    // their exact lengths, 11 and 4, because construction from a plain literal would stop at the
    // NUL. Keep the length in step when editing them.
    const std::string texts[] = {
        "{}",
        "[]",
        "",
        " ",
        "{",
        "[1,]",
        "[1, ]",
        "[1,\n]",
        "[,]",
        "[1,,]",
        "{,}",
        "{\"a\":1,}",
        "{\"a\":1 ,}",
        "[1,/*c*/]",
        "[/*c*/]",
        "[ /*c*/ 1]",
        "{\"a\" /*c*/ : 1}",
        "{\"a\"://x\n1}",
        "{//c\n\"a\":1}",
        "/*x*/[1]",
        "[1]//x",
        "[1]/*",
        "/*/[1]",
        "[1/*x*/,2]",
        "[1,//x\n2]",
        "[1,//x\r\n2]",
        "{}xyz",
        "[1]]",
        "[-]",
        "[+]",
        "[+1]",
        "[+-1]",
        "[-+1]",
        "[--1]",
        "[01]",
        "[1.]",
        "[1.e5]",
        "[1e]",
        "[1e+]",
        "[-.5]",
        "[.5]",
        "[1e999]",
        "[1.8e308]",
        "[4.9e-324]",
        "[2e-324]",
        "[1.5.3]",
        "[1e5e3]",
        "[-1-2]",
        "[0x10]",
        "[-0]",
        "[-0.0]",
        "[2.0]",
        "[1E2]",
        "[0.1]",
        "[9223372036854775807]",
        "[9223372036854775808]",
        "[18446744073709551615]",
        "[18446744073709551616]",
        "[-9223372036854775808]",
        "[-9223372036854775809]",
        "[123456789012345678901234567890]",
        "[-I]",
        "[Infinity]",
        "[NaN]",
        "[true]",
        "[true1]",
        "[nul]",
        "[tru]",
        "['a']",
        "{1:2}",
        "[\"\\u00e9\\u4e2d\"]",
        "[\"\\ud83c\\udfac\"]",
        "[\"\\ud800\"]",
        "[\"\\ud800\\u0041\"]",
        "[\"\\udc00\"]",
        "[\"\\ud800x\"]",
        "[\"\\u12\"]",
        "[\"\\u12g4\"]",
        "[\"\\x\"]",
        "[\"\\/\\\"\\\\\\b\\f\\n\\r\\t\"]",
        "[\"a\x01b\"]",
        "[\"unterminated]",
        "[\"a\\\"]",
        "\xEF\xBB\xBF{}",
        std::string("{\"a\":\"x\0y\"}", 11),
        std::string("[1\0]", 4),
        "{\"b\":1,\"a\":2,\"ab\":3,\"\":4}",
        "{\"a\":1 /*c*/ x \"b\":2}",
        "{\"a\":1 /*c*/ \"b\":2}",
        "{\"a\":1 /*c*/ }",
        "{\"a\":1 //c\n \"b\":2}",
        "{\"a\":1 /*c*/ /*d*/ , \"b\":2}",
        "[1 /*c*/ 2]",
        "{\"a\":1 /*c*/",
        "{\"a\":1,\"a\":[2],\"a\":{\"x\":3}}",
        "{\"sub\":{\"1\":{},\"x\":{}}}",
        "[[[]]]",
        "{\"a\":{\"b\":{}}}",
    };
    for (const std::string& text : texts)
        ExpectSameReading(text);
}

TEST(ChannelDocument, ReadsWhatJsonCppReadsAtTheDepthLimit)
{
    // The inner {} adds a level of its own: 127 brackets around it make 128 levels, 129 make 130.
    // So both sides of the limit are met with empty, scalar and container contents.
    for (int depth : {127, 128, 129})
        for (const char* inner : {"", "1", "{}"}) {
            ExpectSameReading(std::string(size_t(depth), '[') + inner + std::string(size_t(depth), ']'));
            std::string objects;
            for (int i = 0; i < depth; ++i)
                objects += "{\"a\":";
            // A member needs a value, so the empty inner text becomes 0 here, whereas an array may
            // stay empty.
            objects += inner[0] ? inner : "0";
            objects += std::string(size_t(depth), '}');
            ExpectSameReading(objects);
        }
    // Brackets that never close, nested far deeper than the loop above goes: both must still
    // return an answer rather than exhaust the stack.
    ExpectSameReading("{\"a\": " + std::string(50000, '['));
}

// A JSON text of random values, written with random spacing, comments and
// trailing commas; with `damage`, one byte is changed somewhere.
std::string RandomText(std::mt19937& rng, bool damage)
{
    // A plain remainder is used because the standard fixes the output of mt19937 but not that of
    // its distributions; the same seed thus gives the same texts with every library. n must not be
    // 0.
    auto pick = [&](size_t n) { return size_t(rng() % n); };
    // Some entries are malformed on purpose, such as a lone minus or 1e, so even an undamaged text
    // may be one to refuse.
    const char* numbers[] = {"0",
                             "-0",
                             "7",
                             "-12",
                             "3.25",
                             "1e3",
                             "-2.5E-3",
                             "1.",
                             "01",
                             "-",
                             "+4",
                             "1e",
                             "9223372036854775808",
                             "18446744073709551616",
                             "-9223372036854775809",
                             "0.1"};
    // Order matters: case 3 draws from the first three and object keys from the first four, which
    // keeps the lone surrogate and the bad escape at the end out of the keys.
    const char* strings[] = {
        "\"\"",      "\"a\"",         "\"room_id\"", "\"\\u4e2d\\u6587\"", "\"\\ud83c\\udfac\"",
        "\"x\\ny\"", "\"\\\"q\\\"\"", "\"\\/\"",     "\"\\ud800\"",        "\"\\q\""};
    // The line comment carries its own newline; without it the rest of the text would be
    // swallowed.
    const char* spaces[] = {"", " ", "\n", "\t", " /*c*/ ", "//c\n", "\r\n"};
    std::string out;
    auto space = [&] { out += spaces[pick(std::size(spaces))]; };
    // A lambda cannot name itself, so it receives itself as an argument, and the recursion needs
    // the stated return type.
    auto value = [&](int depth, auto& self) -> void {
        space();
        // Below depth 4 only the four scalar cases remain, so at most five containers nest and the
        // text stays finite.
        switch (depth > 4 ? pick(4) : pick(6)) {
        case 0:
            out += numbers[pick(std::size(numbers))];
            break;
        case 1:
            out += strings[pick(std::size(strings))];
            break;
        case 2:
            out += pick(3) == 0 ? "null" : pick(2) ? "true" : "false";
            break;
        case 3:
            out += strings[pick(3)];
            break;
        case 4: {
            out += '[';
            for (size_t i = 0, n = pick(4); i < n; ++i) {
                if (i)
                    out += ',';
                self(depth + 1, self);
            }
            // Also taken when no element was written, which yields a lone comma between the
            // brackets.
            if (pick(5) == 0)
                out += ',';
            space();
            out += ']';
            break;
        }
        default: {
            out += '{';
            for (size_t i = 0, n = pick(4); i < n; ++i) {
                if (i)
                    out += ',';
                space();
                // With up to three members drawn from four keys, duplicate names turn up often.
                out += strings[pick(4)];
                out += ':';
                self(depth + 1, self);
            }
            if (pick(5) == 0)
                out += ',';
            space();
            out += '}';
        }
        }
        space();
    };
    value(0, value);
    // The literal has 18 characters, so index 18 picks its terminating NUL as a possible damage
    // byte. The byte drawn may equal the one it replaces, leaving the text as it was.
    if (damage && !out.empty())
        out[pick(out.size())] = "{}[],:\"\\/*0-e.tn \x01"[pick(19)];
    return out;
}

TEST(ChannelDocument, ReadsWhatJsonCppReadsOnGeneratedTexts)
{
    // A fixed seed makes a failure repeatable. Every third text is damaged, 1000 of the 3000.
    std::mt19937 rng(29);
    for (int i = 0; i < 3000; ++i)
        ExpectSameReading(RandomText(rng, i % 3 == 0));
}

TEST(ChannelDocument, ReadsTheDemoDataAsJsonCppDoes)
{
    std::ifstream in(dataservice::CDataServiceBackend::DefaultChannelFile(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that cannot be opened reads as empty text, and comparing that would prove nothing
    // about the data.
    ASSERT_FALSE(text.str().empty());
    ExpectSameReading(text.str());
}

TEST(ChannelDocument, ACopyWithOtherStringsKeepsEveryNode)
{
    const auto doc = ChannelDocument::Parse(R"({"a": ["x", 2, {"b": "y"}], "c": "z"})", u"Test", u"Test");
    ASSERT_TRUE(doc);
    // The nodes are taken from the original and used on the copy below, so the copy must keep the
    // node numbering.
    const ChannelValue b = doc->Root()["a"][2]["b"], n = doc->Root()["a"][1];
    // The replacement is longer than the one-letter string it stands in for, so it cannot simply
    // overwrite it in place; neighbours such as c must survive that.
    const auto copy = doc->WithStrings({{b.Node(), "long replacement text"}, {n.Node(), "not a string"}});
    EXPECT_EQ(copy->Value(b.Node()).asString(), "long replacement text");
    EXPECT_EQ(copy->Root()["a"][2]["b"].asString(), "long replacement text");
    EXPECT_EQ(copy->Root()["a"][1].asInt64(), 2); // only strings are replaced
    EXPECT_EQ(copy->Root()["c"].asString(), "z");
    EXPECT_EQ(doc->Root()["a"][2]["b"].asString(), "y"); // the original is untouched
    EXPECT_TRUE(copy->Value(1u << 30).isNull());
}

} // namespace
