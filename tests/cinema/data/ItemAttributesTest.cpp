// Configured attributes, field formatters and report texts of channel items,
// with the host's attribute texts set per test.
#include "DataTestSupport.h"

#include "BusinessServices/BusinessServices.h"
#include "BusinessServices/ReportIdentity.h"
#include "NuvaroBase/UserGuid.h"
#include "cinema/data/CatalogItemAttributes.h"
#include "cinema/data/ChannelListData.h"
#include "cinema/data/CtrlTabItem.h"
#include "cinema/data/ItemReportText.h"
#include "cinema/data/KinohallRequestInfo.h"

using datatest::Bag;

namespace {

// Sets host attribute texts for one test and empties them again.
class ConfiguredAttributes
{
public:
    // The texts are global to the host library, so they hold for every lookup made while this
    // object lives. The keys are kept as bare pointers, which means they must outlive the object;
    // the tests pass string literals.
    ConfiguredAttributes(std::initializer_list<std::pair<const char16_t*, const char16_t*>> values)
    {
        for (const auto& [key, value] : values) {
            business::SetCommonInfo(key, value);
            m_keys.push_back(key);
        }
    }
    // The keys are set to empty text, and whatever they held before is not put back. Two
    // overlapping objects with the same key would therefore leave it empty as soon as the inner
    // one ends.
    ~ConfiguredAttributes()
    {
        for (const char16_t* key : m_keys)
            business::SetCommonInfo(key, u"");
    }

private:
    std::vector<const char16_t*> m_keys;
};

TEST(ItemAttributes, PlayTimeField)
{
    // Below an hour the text has two parts: 3599 is 59 * 60 + 59, giving 59:59. From 3600 on it
    // has three, up to and including 86400; one second more gives nothing, as do zero, negative
    // and empty values. Only the leading number counts, so "90abc" is read as 90 and becomes
    // 01:30.
    const std::vector<std::pair<const char*, std::u16string>> cases = {
        {"3599", u"59:59"},
        {"3600", u"01:00:00"},
        {"86400", u"24:00:00"},
        {"86401", u""},
        {"59", u"00:59"},
        {"90abc", u"01:30"},
        {"0", u""},
        {"", u""},
        {"-5", u""},
    };
    for (const auto& [seconds, expected] : cases) {
        // The duration goes in as a JSON string, not a number, which lets cases such as "90abc"
        // and the empty text reach the formatter.
        CComPtr<INRData> node = Bag(std::string(R"({"duration": ")") + seconds + "\"}");
        EXPECT_EQ(expected, FormatPlayTimeField(node, u"TPlayTime(duration)")) << seconds;
    }
    EXPECT_EQ(u"", FormatPlayTimeField(nullptr, u"TPlayTime(duration)"));
}

TEST(ItemAttributes, PlayCountField)
{
    // Counts below 10000 stay as they are; larger ones are divided by 10000, or by 100000000, and
    // cut to one decimal. They are not rounded: 99999999 / 10000 is 9999.9999 and must show as
    // 9999.9, where rounding would give 10000.0. A fraction in the input is accepted, so 12345.67
    // gives 1.2.
    const std::vector<std::pair<const char*, std::u16string>> cases = {
        {"9999", u"9999"},
        {"10000", u"1.0万"},
        {"123456", u"12.3万"},
        {"99999999", u"9999.9万"},
        {"100000000", u"1.0亿"},
        {"123456789", u"1.2亿"},
        {"12345.67", u"1.2万"},
        {"0", u""},
        {"", u""},
    };
    for (const auto& [count, expected] : cases) {
        CComPtr<INRData> node = Bag(std::string(R"({"view_all_count": ")") + count + "\"}");
        EXPECT_EQ(expected, FormatPlayCountField(node, u"TPlayCount(view_all_count)")) << count;
    }
}

TEST(ItemAttributes, TemplateField)
{
    CComPtr<INRData> node = Bag(R"({"episode": "5", "total": "40", "zero": "0", "loop": "T[loop]"})");
    EXPECT_EQ(u"第5集", FormatTemplateField(node, u"第T[episode]集"));
    EXPECT_EQ(u"5/40", FormatTemplateField(node, u"T[episode]/T[total]"));
    // The same segment may occur more than once, and each occurrence is replaced.
    EXPECT_EQ(u"5-5", FormatTemplateField(node, u"T[episode]-T[episode]"));
    EXPECT_EQ(u"第T[missing]集", FormatTemplateField(node, u"第T[missing]集")) << "absent: the segment stays";
    // A missing field does not undo the replacements before it: the first segment becomes 5 while
    // the second stays as written.
    EXPECT_EQ(u"5 of T[missing]", FormatTemplateField(node, u"T[episode] of T[missing]"));
    // A field holding "0" empties the whole text, not just its own segment, so the words around it
    // vanish too.
    EXPECT_EQ(u"", FormatTemplateField(node, u"共T[zero]集"));
    EXPECT_EQ(u"T[loop]", FormatTemplateField(node, u"T[loop]")) << "a value holding its own segment ends";
}

TEST(ItemAttributes, PublishDateFieldNeedsAConfiguredCid)
{
    // The four fields cover a date with a time after a blank, a bare date, an all-zero date and a
    // date joined to its time by a "T". The first two give the date part; the others give nothing.
    CComPtr<INRData> node = Bag(R"({"cid": "c1", "publish": "2024-05-01 10:00:00", "short": "2024-05-01",
                                    "none": "0000-00-00", "noblank": "2024-05-01T10:00"})");
    EXPECT_EQ(u"", FormatPublishDateField(node, u"TPublishDate(publish)")) << "no cid configured";
    // The config object has to come after the first check, which needs the cid attribute to be
    // unset. The node holds a cid throughout, so the configuration alone makes the difference.
    ConfiguredAttributes config{{u"cid", u"cid"}};
    EXPECT_EQ(u"2024-05-01 期", FormatPublishDateField(node, u"TPublishDate(publish)"));
    EXPECT_EQ(u"2024-05-01 期", FormatPublishDateField(node, u"TPublishDate(short)"));
    EXPECT_EQ(u"", FormatPublishDateField(node, u"TPublishDate(none)"));
    EXPECT_EQ(u"", FormatPublishDateField(node, u"TPublishDate(noblank)"));
}

TEST(ItemAttributes, ConfiguredAttributeFieldsInOrder)
{
    // Fields are separated by semicolons and tried from left to right until one gives text. The
    // empty entry at the start of the subtitle list is passed over, then second_title gives "S"
    // and title is never needed.
    ConfiguredAttributes config{{u"subtitle", u";second_title;title"},
                                {u"count", u"TPlayCount(view_all_count);title"},
                                {u"flag", u"1"},
                                {u"x_filteCidList", u"c1,c2"}};
    CComPtr<INRData> node = Bag(R"({"title": "T", "second_title": "S", "view_all_count": "123456"})");

    CComBSTR value;
    EXPECT_EQ(u"", GetCommonParseAttribute(node, value, u"subtitle", u""));
    EXPECT_EQ(u"S", value.Str());
    CComBSTR count;
    // The text comes back through the second argument, while the return value names the formatter
    // that produced it. For a plain field, as with the subtitle above, the returned name is empty.
    EXPECT_EQ(u"TPlayCount", GetCommonParseAttribute(node, count, u"count", u""));
    EXPECT_EQ(u"12.3万", count.Str());
    CComBSTR flag;
    GetCommonParseAttribute(node, flag, u"flag", u"");
    EXPECT_EQ(u"1", flag.Str()) << "a plain flag is the value itself";
    CComBSTR list;
    // The configured list is handed back whole and no field is read from the item, so a null node
    // is fine here.
    GetCommonParseAttribute(nullptr, list, u"x_filteCidList", u"");
    EXPECT_EQ(u"c1,c2", list.Str());
    // A value that already holds text is left alone, although this node would give "S". Callers
    // can thus chain several lookups on one variable, but must start with an empty one to get a
    // fresh answer.
    CComBSTR kept(u"kept");
    GetCommonParseAttribute(node, kept, u"subtitle", u"");
    EXPECT_EQ(u"kept", kept.Str());
    CComBSTR none;
    // Neither an unknown key nor an empty one touches the output, so it is still empty after both
    // calls.
    GetCommonParseAttribute(node, none, u"unconfigured", u"");
    GetCommonParseAttribute(node, none, u"", u"");
    EXPECT_TRUE(none.IsEmpty());
}

TEST(ItemAttributes, TypedLookupTriesTheMostSpecificKeyFirst)
{
    // The full key carries type, template and cname; the next one keeps the template but leaves
    // type and cname blank; the last is the bare name. Each key points to a different field, so
    // the text found reveals which key matched.
    ConfiguredAttributes config{{u"title&type=2&template=3&cname=rooms", u"vname_title"},
                                {u"title&type=&template=3&cname=", u"_title"},
                                {u"title", u"title"}};
    // Two levels above the programme is the column whose "strEname" is the cname.
    CComPtr<INRData> column = Bag(R"({"strEname": "rooms", "items": [{"items": [
        {"type": "2", "vname_title": "V", "_title": "U", "title": "T"},
        {"type": "9", "_title": "U", "title": "T"},
        {"sub": {"2": {"type": "2"}}, "vname_title": "V2", "title": "T2"}]}]})");
    CComPtr<INRData> list = GetListItemAt(column, 0);
    EXPECT_EQ(u"rooms", GetGrandParentEname(GetListItemAt(list, 0)));

    // Item 0 has type 2 under "rooms" with template 3, so the full key matches and gives "V". Item
    // 1 has type 9, for which no full key is configured, and falls to "_title". Item 2 has no type
    // of its own: it is found in sub/2/type, and without that step the result would be "T2".
    const std::vector<std::pair<int, std::u16string>> cases = {{0, u"V"}, {1, u"U"}, {2, u"V2"}};
    for (const auto& [index, expected] : cases) {
        CComBSTR value;
        GetItemTypedAttribute(GetListItemAt(list, index), value, u"title", 3);
        EXPECT_EQ(expected, value.Str()) << index;
    }
    CComBSTR plain;
    GetItemTypedAttribute(GetListItemAt(list, 1), plain, u"title", 0);
    EXPECT_EQ(u"T", plain.Str()) << "no template: only the bare key matches";
}

TEST(ItemAttributes, TitleExOwnKeysForMode21ThenConfigured)
{
    ConfiguredAttributes config{{u"title", u"title"}};
    CComBSTR a;
    // Mode 21 prefers "_title" over "title" and appends the detail after two blanks. The
    // configured attribute names "title", so a lookup through it would have given "T".
    GetItemTitleEx(Bag(R"({"_title": "U", "title": "T", "_c_title_detail": "D"})"), a, 21);
    EXPECT_EQ(u"U  D", a.Str());
    CComBSTR b;
    // With "_type" 10 the column name goes in front of the title, this time with a single blank
    // between them.
    GetItemTitleEx(Bag(R"({"_type": "10", "_column": "专栏", "title": "T"})"), b, 21);
    EXPECT_EQ(u"专栏 T", b.Str());
    CComBSTR c;
    GetItemTitleEx(Bag(R"({"_title": "U", "title": "T"})"), c, 0);
    EXPECT_EQ(u"T", c.Str()) << "other modes use the configured attribute";
}

// The levels are channel, control, column, room and programme. Report texts take names from
// several of them: "放映厅" from the control and "rooms" from the column. The two programmes run back
// to back, a1 from 00:00 and a2 from 01:00, each for 3600 seconds.
const char* kChannel = R"({
  "channel_info": {"short_feed": {"showShortVideo": "1"}},
  "channel_video_hall": {"items": [{"strName": "放映厅", "items": [{"strEname": "rooms", "items": [
    {"room_id": "201", "strTitle": "Hall One", "items": [
      {"vid": "a1", "cid": "c1", "title": "早场", "start": "00:00", "duration": 3600},
      {"vid": "a2", "cid": "c2", "title": "午场", "start": "01:00", "duration": 3600}]}]}]}]}
})";

class ReportTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 5400 seconds is 01:30, halfway through a2, which runs from 3600 to 7200. This is why the
        // room's report names c2 and a2 as its source.
        datatest::ServeChannel(kChannel, 5400);
        // The refresh has to follow ServeChannel, which resets the service and loads the JSON. If
        // it fails, the assertion in SetUp keeps the test body from running on an empty channel.
        ASSERT_TRUE(dataservice::CDataServiceBackend::Instance().RefreshChannel(kKinohallChannelId));
        // These values come back in the expected texts as version=9.1.0 and bucketid_new=7. The
        // identity is global, so TearDown sets it again for the tests that follow.
        business::SetReportIdentity(u"9.1.0", ZX_GetServerGuid(), 7);
    }
    void TearDown() override
    {
        business::SetReportIdentity(u"1.0.0", ZX_GetServerGuid(), 0);
        dataservice::CDataServiceBackend::Instance().Reset();
    }
    CComPtr<INRData> Room()
    {
        CComBSTR channel(kKinohallChannelId);
        return GetRoomItem(GetChannelListData(channel), 0, u"test");
    }
};

TEST_F(ReportTextTest, RoomStatisticTextOfTheProgrammeNowOn)
{
    // The source ids are read through the configured attributes, so both must be set for sourcecid
    // and sourcevid to be filled. The room itself has neither id; they come from the programme on
    // air.
    ConfiguredAttributes config{{u"cid", u"cid"}, {u"vid", u"vid"}};
    EXPECT_EQ(u"controlname=rooms&pagename=Kinohall&columnname=Kinohall_放映厅&datatype=1&controlindex=0&"
              u"columnindex=0&scene=CHANNELPAGE&sourcecid=c2&sourcevid=a2&bucketid_new=7",
              BuildRoomStatisticText(Room()));
    // With no room, or a bag without any content, the whole text is empty, not a row of empty
    // fields.
    EXPECT_EQ(u"", BuildRoomStatisticText(nullptr));
    EXPECT_EQ(u"", BuildRoomStatisticText(Bag("{}")));
}

TEST_F(ReportTextTest, WithoutConfiguredIdsOrControlNameTheFieldsStayEmpty)
{
    // The item does hold a vid, but no vid attribute is configured, so sourcevid stays empty all
    // the same. The levels above it have no names, which leaves "Kinohall_" with nothing after the
    // underscore.
    CComPtr<INRData> card = Bag(R"({"items": [{"items": [{"items": [{"vid": "x"}]}]}]})");
    CComPtr<INRData> item = GetItemAtPath(card, 0, 0, 0);
    std::u16string text;
    BuildItemReportText(item, 3, u"CHANNELPAGE", u"Kinohall", text, u"", u"Kinohall", u"");
    // The column here is a bag held by no list: its index is -1.
    EXPECT_EQ(u"controlname=Kinohall_&pagename=Kinohall&columnname=Kinohall_&datatype=1&controlindex=0&"
              u"columnindex=-1&scene=CHANNELPAGE&sourcecid=&sourcevid=&bucketid_new=7",
              text);
}

TEST_F(ReportTextTest, ClickTextAndColumnNames)
{
    ConfiguredAttributes config{{u"cid", u"cid"}, {u"vid", u"vid"}, {u"title", u"title"}};
    // The index counts in the room as served, not in the JSON: a2 is the second programme of
    // kChannel, yet it is read at index 2 and reported as itemindex=2.
    CComPtr<INRData> programme = GetListItemAt(Room(), 2);
    std::u16string text;
    // Kind 1 gives the long form with the item's own ids, title and version, where kind 3 gives
    // the source ids. The name passed last, "room_tab", is reported as controlname in place of the
    // column's "rooms".
    BuildItemReportText(programme, 1, u"CHANNELPAGE", u"Kinohall", text, u"", u"", u"room_tab");
    EXPECT_EQ(u"cmd=1&cid=c2&vid=a2&pid=&controlname=room_tab&pagename=Kinohall&itemindex=2&itemtitle=午场&"
              u"columnname=Kinohall_放映厅&datatype=1&version=9.1.0&platform=16&serverguid=" +
                  ZX_GetServerGuid() + u"&controlindex=0&columnindex=0&scene=CHANNELPAGE&bucketid_new=7",
              text);

    // Plain extra text is appended to the page name. With BtnDisplayName, the part up to the next
    // underscore takes the page name's place and "_列表页" follows; the button text "更多分类" is the
    // exception and keeps the page name.
    const std::vector<std::pair<std::u16string, std::u16string>> columns = {
        {u"more", u"Kinohallmore"},
        {u"BtnDisplayName=动作_x=1", u"动作_列表页"},
        {u"BtnDisplayName=更多分类_x=1", u"Kinohall_列表页"},
    };
    for (const auto& [extra, expected] : columns) {
        std::u16string t;
        BuildItemReportText(programme, 3, u"S", u"Kinohall", t, extra, u"P", u"");
        // Searching with the "&" on both sides makes the whole field match, so a longer or shorter
        // column name does not pass.
        EXPECT_NE(std::u16string::npos, t.find(u"&columnname=" + expected + u"&")) << core::ToUtf8(t);
    }
    // A kind that has no text of its own must leave the caller's string as it was, not clear it.
    std::u16string untouched = u"same";
    BuildItemReportText(programme, 9, u"S", u"Kinohall", untouched, u"", u"", u"");
    EXPECT_EQ(u"same", untouched);
}

TEST_F(ReportTextTest, RecommendedItemsCarryTheirRecommendation)
{
    // The reason, strategy and bucket values hold a blank or an "&" on purpose. Unescaped, the "&"
    // in "s&1" would start a new field; it must come out as %26, and blanks as "+".
    CComPtr<INRData> feed =
        Bag(R"({"items": [{"items": [{"items": [{"tag_id": "t9", "algid": "a", "seqnum": "3",
        "reason": "热门 推荐", "reasontype": "1", "strategyId": "s&1", "plat_bucketid": "p 2"}]}]}]})");
    CComPtr<INRData> item = GetItemAtPath(feed, 0, 0, 0);
    EXPECT_EQ(u"algid=a&seqnum=3&reason=%E7%83%AD%E9%97%A8+%E6%8E%A8%E8%8D%90&reasontype=1&tag_id=t9&"
              u"strategyid=s%261&plat_bucketid=p+2",
              BuildRecommendText(item));
    std::u16string text;
    BuildItemReportText(item, 4, u"S", u"short_feed", text, u"", u"P", u"");
    // An item with recommendation fields is reported as datatype 2, where the plain items above
    // give 1, and its recommendation text follows directly after the scene.
    EXPECT_NE(std::u16string::npos, text.find(u"&datatype=2&")) << core::ToUtf8(text);
    EXPECT_NE(std::u16string::npos, text.find(u"&scene=S&algid=a&")) << core::ToUtf8(text);

    base::SetUserGuid("GUID-1");
    // Items with "_rec_" keys take another form: the scene is followed by a report key and omgid
    // instead of the algid list. The check covers the place of omgid, not its value.
    CComPtr<INRData> rec =
        Bag(R"({"items": [{"items": [{"items": [{"_rec_item_id": "r1", "_rec_report_alg_id": "g"}]}]}]})");
    std::u16string recText;
    BuildItemReportText(GetItemAtPath(rec, 0, 0, 0), 2, u"S", u"Kinohall", recText, u"", u"", u"");
    EXPECT_NE(std::u16string::npos, recText.find(u"&datatype=2&")) << core::ToUtf8(recText);
    EXPECT_NE(std::u16string::npos, recText.find(u"&scene=S&reportkey=Kinohall&omgid="))
        << core::ToUtf8(recText);
    // Called with position 0, rfind can match only at the start, so a result of 0 means the text
    // begins with this prefix.
    EXPECT_EQ(0u, BuildRecReportText(GetItemAtPath(rec, 0, 0, 0), 5, u"K").rfind(u"cmd=5&reportkey=K&", 0));
}

} // namespace
