/*
 * Pins the exact JSON text produced from a WebResultBag. A bag has one map per value type, and the
 * writer merges them into a single object with sorted keys, so a key found in several maps needs a
 * rule for which one wins. The tests fill the maps directly and compare whole strings, which also
 * fixes escapes, number formats and the treatment of empty values. Most go through the BSTR form;
 * the table of texts checks that it agrees with the plain string form.
 */
#include "module/WebResultBag.h"

#include "com/Bstr.h"
#include "core/Utf.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The BSTR belongs to the caller, so it is converted to a UTF-8 copy before being freed.
std::string BstrText(const WebResultBag& bag)
{
    BSTR b = WebResultBagToBstr(bag);
    std::string s = core::ToUtf8(BstrView(b));
    SysFreeString(b);
    return s;
}

// The constructors store code, and msg when given, as ordinary map entries. Clear removes these
// too, so a cleared bag has no keys and is written as null, not as an empty object.
TEST(WebResultBagTest, ConstructorsAndClear)
{
    EXPECT_EQ(BstrText(WebResultBag()), R"({"code":0})");
    EXPECT_EQ(BstrText(WebResultBag(5, u"done")), R"({"code":5,"msg":"done"})");
    EXPECT_EQ(BstrText(WebResultBag(-1, u"not found")), R"({"code":-1,"msg":"not found"})");
    WebResultBag cleared(3, u"x");
    cleared.Clear();
    EXPECT_EQ(BstrText(cleared), "null");
    cleared.mapBool["device"] = true;
    EXPECT_EQ(BstrText(cleared), R"({"device":true})");
}

TEST(WebResultBagTest, EveryMapWritesItsTypeInKeyOrder)
{
    // The default constructor has already put code 0 in mapInt, which is why the expected text has
    // a code between bl and d.
    WebResultBag bag;
    bag.mapWString["w"] = u"wide";
    bag.mapString["s"] = "narrow";
    // The extremes show that signedness survives: UINT32_MAX passed through a signed int would
    // come out as -1.
    bag.mapInt["i"] = INT32_MIN;
    bag.mapUInt["u"] = UINT32_MAX;
    bag.mapDouble["d"] = 1.5;
    bag.mapBool["b"] = false;
    bag.mapBag["nested"].mapString["k"] = "v";
    // The set sorts its items, so b, a is written as a, b. The list below keeps its order z, y.
    bag.mapWStringSet["set"] = {u"b", u"a"};
    bag.mapStringList["sl"] = {"z", "y"};
    bag.mapIntList["il"] = {3, -1};
    bag.mapUIntList["ul"] = {4294967295u};
    bag.mapBagList["bl"] = {WebResultBag(), WebResultBag(1, u"m")};
    // Just the key counts in mapNull; the 0 stored with it is not written.
    bag.mapNull["n"] = 0;
    bag.mapIntList["empty"] = {};
    EXPECT_EQ(BstrText(bag),
              R"({"b":false,"bl":[{"code":0},{"code":1,"msg":"m"}],"code":0,"d":1.5,)"
              R"("empty":null,"i":-2147483648,"il":[3,-1],"n":null,"nested":{"code":0,"k":"v"},)"
              R"("s":"narrow","set":["a","b"],"sl":["z","y"],"u":4294967295,"ul":[4294967295],)"
              R"("w":"wide"})");
}

// A map written later replaces an earlier one's value. For code, the constructor's 0 gives way to
// null from mapNull, and that to ["x"] from mapStringList; for k, mapString beats mapWString.
TEST(WebResultBagTest, LaterMapsWinForTheSameKey)
{
    WebResultBag bag;
    bag.mapNull["code"] = 0;
    EXPECT_EQ(BstrText(bag), R"({"code":null})");
    bag.mapWString["k"] = u"w";
    bag.mapString["k"] = "s";
    EXPECT_EQ(BstrText(bag), R"({"code":null,"k":"s"})");
    bag.mapStringList["code"] = {"x"};
    EXPECT_EQ(BstrText(bag), R"({"code":["x"],"k":"s"})");
}

// The writer keeps the JSON library's defaults: every character outside ASCII
// as a \u escape (surrogate pairs beyond the basic plane), an empty list and a
// bag with nothing in it as null.
TEST(WebResultBagTest, TextsAsTheLibraryWritesThemByDefault)
{
    // Clearing first drops the constructor's code 0, so the expected text holds just what fill
    // adds.
    auto bagOf = [](auto fill) {
        WebResultBag bag;
        bag.Clear();
        fill(bag);
        return bag;
    };
    struct Case
    {
        const char* label;
        WebResultBag bag;
        const char* json;
    } cases[] = {
        {"wide CJK text", bagOf([](WebResultBag& b) { b.mapWString["msg"] = u"放映厅"; }),
         R"({"msg":"\u653e\u6620\u5385"})"},
        {"narrow CJK text", bagOf([](WebResultBag& b) { b.mapString["s"] = "影厅"; }),
         R"({"s":"\u5f71\u5385"})"},
        {"Latin and beyond the basic plane",
         bagOf([](WebResultBag& b) { b.mapWString["w"] = u"é\U0001F3AC"; }), R"({"w":"\u00e9\ud83c\udfac"})"},
        {"what JSON itself escapes",
         bagOf([](WebResultBag& b) { b.mapWString["w"] = u"\"q\" \\ / \n\t\x01"; }),
         R"({"w":"\"q\" \\ / \n\t\u0001"})"},
        {"bytes that are not UTF-8", bagOf([](WebResultBag& b) {
             // The literal is split because a hex escape takes every hex digit that follows:
             // "\xFFb" would be read as one oversized escape.
             b.mapString["s"] = "a\xFF"
                                "b";
         }),
         R"({"s":"a\ufffdb"})"},
        {"a lone surrogate",
         bagOf([](WebResultBag& b) { b.mapWString["w"] = std::u16string(1, char16_t(0xD800)); }),
         R"({"w":"\ufffd"})"},
        {"CJK in lists and nested bags", bagOf([](WebResultBag& b) {
             // The set orders by code unit, so the second item, U+4E59, is written before the
             // first, U+7532.
             b.mapWStringSet["set"] = {u"甲", u"乙"};
             b.mapStringList["list"] = {"厅"};
             b.mapBagList["bags"] = {WebResultBag(0, u"好")};
             // operator[] creates the nested bag with the default constructor, so it carries code
             // 0 beside t.
             b.mapBag["nested"].mapWString["t"] = u"片";
         }),
         R"({"bags":[{"code":0,"msg":"\u597d"}],"list":["\u5385"],"nested":{"code":0,"t":"\u7247"},)"
         R"("set":["\u4e59","\u7532"]})"},
        {"empty lists of every kind", bagOf([](WebResultBag& b) {
             b.mapStringList["a"] = {};
             b.mapWStringSet["b"] = {};
             b.mapIntList["c"] = {};
             b.mapUIntList["d"] = {};
             b.mapBagList["e"] = {};
         }),
         R"({"a":null,"b":null,"c":null,"d":null,"e":null})"},
        {"an empty list over a value of the same key", bagOf([](WebResultBag& b) {
             b.mapInt["code"] = 0;
             // The list has no items but its key still counts, so it replaces the 0 with null.
             b.mapBagList["code"] = {};
         }),
         R"({"code":null})"},
        {"a nested bag with nothing in it", bagOf([](WebResultBag& b) { b.mapBag["n"].Clear(); }),
         R"({"n":null})"},
    };
    for (const Case& c : cases) {
        const std::string json = WebResultBagToJson(c.bag);
        EXPECT_EQ(json, c.json) << c.label;
        EXPECT_EQ(BstrText(c.bag), json) << c.label;
    }
}

TEST(WebResultBagTest, NumbersAsTheWriterFormatsThem)
{
    WebResultBag bag;
    // Removes the constructor's code, leaving only the doubles.
    bag.mapInt.clear();
    bag.mapDouble["a"] = 0.1;
    bag.mapDouble["b"] = -2.0;
    bag.mapDouble["c"] = NAN;
    bag.mapDouble["d"] = INFINITY;
    // 0.1 is written with 17 significant digits, enough to read back the same double, and -2.0
    // keeps its decimal part. JSON has no NaN, so it becomes null; infinity becomes a number too
    // large for a double.
    EXPECT_EQ(WebResultBagToJson(bag), R"({"a":0.10000000000000001,"b":-2.0,"c":null,"d":1e+9999})");
}

TEST(WebResultBagTest, CopiesAreIndependent)
{
    WebResultBag a(1, u"a");
    WebResultBag b = a;
    b.mapInt["code"] = 2;
    a = b;
    // Changed after the assignment, so a keeps msg "a" while having taken code 2 from b.
    b.mapWString["msg"] = u"b";
    EXPECT_EQ(BstrText(a), R"({"code":2,"msg":"a"})");
    EXPECT_EQ(BstrText(b), R"({"code":2,"msg":"b"})");
}

} // namespace
