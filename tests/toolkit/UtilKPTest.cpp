/*
 * Tests the free helpers of Util::KP and Util::Core, mostly at their edges: index tables, colour
 * packing, lookup by name, creation, setters and getters with a fallback. Two kinds of failure are
 * kept apart. A lookup that finds nothing suitable just returns false, while a missing argument or
 * a missing core also leaves an assertion record.
 */
#include "ToolkitFixture.h"

#include "toolkit/UtilKP.h"

namespace {

class UtilKPTest : public ToolkitTest
{
};

TEST_F(UtilKPTest, AnchorAndCursorByIndex)
{
    CComPtr<IKPFrame> frame;
    ASSERT_TRUE(Util::KP::CreateFrame(&frame));
    struct Case
    {
        int index;
        std::u16string anchor;
    } cases[] = {{18, u"TOPLEFT,BOTTOMRIGHT"}, {0, u"BOTTOMLEFT"}, {3, u"CENTER"}, {13, u"TOPLEFT"}};
    for (const auto& c : cases) {
        Util::KP::SetAlignment(frame, c.index);
        EXPECT_EQ(kp::inspect::Describe(frame).anchor, c.anchor) << c.index;
    }
    // 18 is a valid index in the table above, so 19 tests the step past the end and -1 the step
    // before the start. Both give null.
    EXPECT_EQ(Util::KP::AnchorName(19), nullptr);
    EXPECT_EQ(Util::KP::AnchorName(-1), nullptr);
    EXPECT_EQ(BstrView(Util::KP::CursorName(3)), u"hand");
    EXPECT_EQ(BstrView(Util::KP::CursorName(13)), u"wait");
    // Index 13 still has a name and 14 does not.
    EXPECT_EQ(Util::KP::CursorName(14), nullptr);
    Util::KP::SetCursor(frame, 3);
    EXPECT_EQ(kp::inspect::Describe(frame).cursor, u"hand");
}

TEST_F(UtilKPTest, MakeArgbIgnoresTheTopByteOfRgb)
{
    EXPECT_EQ(Util::KP::MakeARGB(0xEEEEEE, 255), 0xFFEEEEEEu);
    // Only the low 24 bits of the first argument are used: 0x12 is dropped and the alpha of 255
    // takes its place, giving 0xFFEEEEEE.
    EXPECT_EQ(Util::KP::MakeARGB(0x12EEEEEE, 255), 0xFFEEEEEEu);
    EXPECT_EQ(Util::KP::MakeARGB(0x102030, 0), 0x00102030u);
}

TEST_F(UtilKPTest, LookupByNameQueriesTheInterface)
{
    CComPtr<IKPFrame> root;
    CComPtr<IKPButton> button;
    ASSERT_TRUE(Util::KP::CreateFrame(&root));
    ASSERT_TRUE(Util::KP::CreateButton(&button));
    // The lookup starts at the root and searches its tree, so the button has to be attached before
    // it can be found.
    button->SetParent(root, nullptr);
    Util::KP::SetName(button, u"btnPlay");

    CComPtr<IKPButton> found;
    EXPECT_TRUE(Util::KP::FindButton(root, u"btnPlay", &found));
    // Compares object identity, so a second object with the same name would not pass.
    EXPECT_TRUE(found.IsEqualObject(button));

    // The name exists but the element is no static: false, and no assertion.
    CComPtr<IKPStatic> wrongKind;
    EXPECT_FALSE(Util::KP::FindStatic(root, u"btnPlay", &wrongKind));
    EXPECT_FALSE(wrongKind);
    CComPtr<IKPFrame> missing;
    EXPECT_FALSE(Util::KP::FindFrame(root, u"nothing", &missing));
    EXPECT_TRUE(core::AssertRecords().empty());
}

TEST_F(UtilKPTest, LookupWithAMissingArgumentAssertsOnce)
{
    CComPtr<IKPFrame> root;
    ASSERT_TRUE(Util::KP::CreateFrame(&root));
    CComPtr<IKPFrame> out;
    EXPECT_FALSE(Util::KP::FindFrame(nullptr, u"x", &out));
    // This is a copy, so the records added by the later calls do not change it.
    auto records = core::AssertRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].expression, u"FALSE");
    // The source and line kept in the record are part of the expected result, not just the
    // expression.
    EXPECT_EQ(records[0].source, u"UtilKP.h");
    EXPECT_EQ(records[0].line, 492);

    EXPECT_FALSE(Util::KP::FindFrame(root, nullptr, &out));
    EXPECT_FALSE(Util::KP::FindChildElement<IKPFrame>(root, u"x", nullptr));
    // One record from the null parent above, one from the null name and one from the null output
    // pointer.
    EXPECT_EQ(AssertCount(u"FALSE"), 3u);
    // Without an output argument the lookup serves as a plain test for existence, and a null
    // parent still gives false.
    EXPECT_FALSE(Util::KP::FindFrame(nullptr, u"x"));
}

TEST_F(UtilKPTest, CoreCreationWithoutACoreAsserts)
{
    CComPtr<IKPButton> button;
    EXPECT_TRUE(Util::Core::CreateButton(&button));
    EXPECT_TRUE(button);

    kp::SetPlatformCoreAvailable(false);
    CComPtr<IKPStatic> label;
    EXPECT_FALSE(Util::Core::CreateStatic(&label));
    EXPECT_FALSE(label);
    // The switch is shared state. It is put back before the checks because a failing ASSERT_EQ
    // leaves the test at once and would otherwise leave later tests without a core.
    kp::SetPlatformCoreAvailable(true);
    auto records = core::AssertRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].expression, u"!L\"CreateObject时Util::Core::GetCurrentCore失败.\"");
    EXPECT_EQ(records[0].line, 96);
}

TEST_F(UtilKPTest, ResourceSettersRefuseAMissingObject)
{
    EXPECT_FALSE(Util::KP::SetColor(nullptr, 0xFF000000));
    EXPECT_FALSE(Util::KP::SetFontSize(nullptr, 9.0));
    EXPECT_FALSE(Util::KP::SetFontWeight(nullptr, 700));
    // Other wrappers answer a missing element with an error instead of crashing.
    EXPECT_EQ(Util::KP::SetSize(static_cast<IKPFrame*>(nullptr), 1, 1), E_POINTER);

    CKPColorPtr color;
    DWORD white = 0xFFFFFFFF;
    // The smart pointer starts empty; Setup gives it an object, which is why it can be used on the
    // next lines.
    EXPECT_EQ(color.Setup(6, 6, &white), 1);
    DWORD argb = 0;
    color->GetColor(&argb);
    EXPECT_EQ(argb, white);
}

TEST_F(UtilKPTest, TryGettersFallBackWithoutElement)
{
    // The found flag separates a fallback from a real answer: the value is TRUE here only because
    // the caller passed TRUE.
    auto hidden = Util::KP::TryGetHidden(nullptr, TRUE);
    EXPECT_FALSE(hidden.found);
    EXPECT_TRUE(hidden.value);
    RECT fallback{1, 2, 3, 4};
    auto rect = Util::KP::TryGetScreenRect(nullptr, fallback);
    EXPECT_FALSE(rect.found);
    EXPECT_EQ(rect.value, fallback);
    auto name = Util::KP::TryGetName(nullptr, u"none");
    EXPECT_EQ(name.value, u"none");

    CComPtr<IKPFrame> frame;
    ASSERT_TRUE(Util::KP::CreateFrame(&frame));
    Util::KP::SetSize(frame, 40, 30);
    auto size = Util::KP::TryGetSize(frame);
    // With a real element the same kind of getter reports found and returns the element's own size
    // instead of a fallback.
    EXPECT_TRUE(size.found);
    EXPECT_EQ(size.value, (SIZE{40, 30}));
}

} // namespace
