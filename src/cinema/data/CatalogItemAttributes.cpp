/*
 * Finds the text to display for a catalogue node by way of host configuration. A lookup by type,
 * template and cname makes a list of candidate keys, from the most specific to the bare key; the
 * configured text of a key is split into fields, and the first field that yields something wins. A
 * field is either a plain attribute name or carries a marker that sends it to one of the
 * formatters. Results travel in the value argument, which stops a lookup at once if it is already
 * filled, so calls can be chained as fallbacks. Candidate and field lists are kept in
 * CCataloxCommonHelper.
 */
#include "cinema/data/CatalogItemAttributes.h"

#include "BusinessServices/BusinessServices.h"
#include "BusinessServices/ReportIdentity.h"
#include "cinema/data/CataloxCommonHelper.h"
#include "cinema/data/ItemTitle.h"
#include "com/ComPtr.h"
#include "log/LogWriter.h"

namespace {

bool Contains(std::u16string_view text, std::u16string_view part)
{
    return text.find(part) != std::u16string_view::npos;
}

// The search goes on from the place of the cut, so a match that reaches back across it is not
// seen: taking "ab" out of "aabb" leaves "ab". The part must not be empty, or the loop would not
// end.
void RemoveAll(std::u16string& text, std::u16string_view part)
{
    for (size_t at = text.find(part); at != std::u16string::npos; at = text.find(part, at))
        text.erase(at, part.size());
}

// The attribute a date, count or time field reads: the field without its markers.
std::u16string FieldAttributeName(const std::u16string& fieldSpec)
{
    // For example "TPlayCount(hits)" becomes "hits": first the marker word goes, then the
    // brackets.
    std::u16string name = fieldSpec;
    for (std::u16string_view marker :
         {u"TPublishDate", u"TPlayCount", u"TPlayTime", u"T[", u"]", u"(", u")", u","})
        RemoveAll(name, marker);
    return name;
}

// Empty pieces are kept, "a;b;" giving "a", "b" and "", and an empty text gives one empty piece.
// The result thus has at least one entry; the caller skips the empty ones.
std::vector<std::u16string> SplitFields(const std::u16string& fieldSpec)
{
    std::vector<std::u16string> fields;
    size_t start = 0;
    for (;;) {
        size_t end = fieldSpec.find(u';', start);
        fields.push_back(
            fieldSpec.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
        if (end == std::u16string::npos)
            break;
        start = end + 1;
    }
    return fields;
}

// _wtol: leading blanks, a sign, then digits as far as they go.
long long LeadingNumber(std::u16string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    // The index moves past the sign for plus as well as minus.
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    // The limit in the loop stops after at most 12 significant digits, which a long long holds
    // easily. A number cut off this way is still far above the one-day limit of
    // FormatPlayTimeField, so it is refused there all the same.
    long long n = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9' && n < 100000000000LL; ++i)
        n = n * 10 + (text[i] - u'0');
    return negative ? -n : n;
}

// Null in gives null out, so calls can be nested without a test between them.
CComPtr<INRData> ContainerOf(INRData* pNode)
{
    CComPtr<INRData> spList;
    if (pNode)
        pNode->GetControlList(&spList);
    return spList;
}

} // namespace

// Success shows in value, not in the returned tag: a plain attribute or a literal text fills value
// and still returns an empty tag.
std::u16string GetCommonParseAttribute(INRData* pNode, CComBSTR& value, const std::u16string& key,
                                       const std::u16string& module)
{
    if (!value.IsEmpty() || key.empty())
        return {};
    const std::u16string fieldSpec = business::GetCommonInfoRef(key.c_str(), module.c_str());
    if (fieldSpec.empty())
        return {};
    // These configured texts are the result themselves, not names of attributes. The test comes
    // before the node is looked at, so they work for a null node too.
    if (fieldSpec == u"0" || fieldSpec == u"1" || fieldSpec == u"看正片" || fieldSpec == u"看更多" || fieldSpec == u"看完整版" ||
        Contains(key, u"filteCidList")) {
        value = CComBSTR(fieldSpec);
        return {};
    }
    std::vector<std::u16string> fields;
    // A miss and an empty list are treated alike, and the split list is stored for the next node
    // with the same configured text.
    if (!CCataloxCommonHelper::GetCommonParseAttributeFieldListCache(fieldSpec, fields) || fields.empty()) {
        fields = SplitFields(fieldSpec);
        CCataloxCommonHelper::SetCommonParseAttributeFieldListCache(fieldSpec, fields);
    }
    if (!pNode)
        return {};
    for (const std::u16string& field : fields) {
        if (field.empty())
            continue;
        // The markers are tested in this order and anywhere in the field, so a field holding two
        // of them goes to the formatter tested first.
        if (Contains(field, u"TPublishDate")) {
            value = CComBSTR(FormatPublishDateField(pNode, field));
            if (!value.IsEmpty())
                return u"TPublishDate";
        } else if (Contains(field, u"TPlayCount")) {
            value = CComBSTR(FormatPlayCountField(pNode, field));
            if (!value.IsEmpty())
                return u"TPlayCount";
        } else if (Contains(field, u"TPlayTime")) {
            value = CComBSTR(FormatPlayTimeField(pNode, field));
            if (!value.IsEmpty())
                return u"TPlayTime";
        } else if (Contains(field, u"T[") && Contains(field, u"]")) {
            value = CComBSTR(FormatTemplateField(pNode, field));
            if (!value.IsEmpty())
                return u"T[]";
        }
        // Reached by plain fields and by marked ones whose formatter gave nothing. The whole field
        // text is then read as an attribute name; if that is empty too, the next field gets its
        // turn.
        if (value.IsEmpty()) {
            value = CComBSTR(GetNodeString(pNode, field.c_str()));
            if (!value.IsEmpty())
                return {};
        }
    }
    return {};
}

std::u16string GetCommonParseAttributeEx(INRData* pNode, CComBSTR& value, const std::u16string& key,
                                         const std::u16string& type, int nTemplate,
                                         const std::u16string& cname)
{
    if (!value.IsEmpty())
        return {};
    // Runs ahead of the cache test, so it precedes the configuration lookups below even when the
    // candidates are cached.
    business::InitCommonParseAttrMap();
    std::vector<std::u16string> candidates;
    // The candidates depend on these four arguments alone and not on the node, so nodes of the
    // same kind share one list.
    if (!CCataloxCommonHelper::GetCommonParseAttributeExCache(key, type, nTemplate, cname, candidates) ||
        candidates.empty()) {
        candidates.clear();
        candidates.reserve(10);
        const std::u16string T = u"&type=" + type;
        const std::u16string P = nTemplate > 0 ? u"&template=" + logwriter::FormatPrintf(u"%d", nTemplate)
                                               : std::u16string(u"&template=");
        const std::u16string C = u"&cname=" + cname;
        // The order of the pushes is the priority: type outranks template, and template outranks
        // cname. With key "title", type "2", template 21 and no cname the list is
        // "title&type=2&template=21&cname=", "title&type=2&template=&cname=",
        // "title&type=&template=21&cname=", "title". With everything given there are eight. Unused
        // parts keep their empty "&name=" form, because the text must match the configured key
        // exactly.
        if (!type.empty()) {
            if (nTemplate > 0 && !cname.empty())
                candidates.push_back(key + T + P + C);
            if (nTemplate > 0)
                candidates.push_back(key + T + P + u"&cname=");
            if (!cname.empty())
                candidates.push_back(key + T + u"&template=" + C);
            candidates.push_back(key + T + u"&template=" + u"&cname=");
        }
        if (nTemplate > 0) {
            if (!cname.empty())
                candidates.push_back(key + u"&type=" + P + C);
            candidates.push_back(key + u"&type=" + P + u"&cname=");
        }
        if (!cname.empty())
            candidates.push_back(key + u"&type=" + u"&template=" + C);
        candidates.push_back(key);
        CCataloxCommonHelper::SetCommonParseAttributeExCache(key, type, nTemplate, cname, candidates);
    }
    for (const std::u16string& candidate : candidates) {
        std::u16string tag = GetCommonParseAttribute(pNode, value, candidate, {});
        if (!value.IsEmpty())
            return tag;
    }
    return {};
}

std::u16string GetItemTypedAttribute(INRData* pNode, CComBSTR& value, const std::u16string& key,
                                     int nTemplate)
{
    if (!value.IsEmpty())
        return {};
    // The node's own type comes first; only if it has none is the type of its sub-data 2 used.
    std::u16string type = GetNodeString(pNode, u"type");
    if (type.empty() && pNode) {
        CComPtr<INRData> spSub;
        pNode->GetSubData(2, &spSub);
        if (spSub) {
            CComBSTR bstrType;
            spSub->GetStringW(u"type", &bstrType);
            type = bstrType.Str();
        }
    }
    return GetCommonParseAttributeEx(pNode, value, key, type, nTemplate, GetGrandParentEname(pNode));
}

void GetItemCid(INRData* pNode, CComBSTR& out)
{
    GetCommonParseAttribute(pNode, out, u"cid", {});
}
void GetItemVid(INRData* pNode, CComBSTR& out)
{
    GetCommonParseAttribute(pNode, out, u"vid", {});
}

void GetItemTitleEx(INRData* pNode, CComBSTR& out, int nMode)
{
    if (nMode == 21 && pNode) {
        CComBSTR bstrType;
        GetItemType(pNode, bstrType);
        // Type 10 needs both the column and the title; if one is missing, out is not touched here
        // and the configured title below is used.
        if (TextEquals(bstrType.View(), u"10")) {
            const std::u16string column = GetNodeString(pNode, u"_column");
            const std::u16string title = GetNodeString(pNode, u"title");
            if (!column.empty() && !title.empty())
                out = CComBSTR(column + u" " + title);
        } else {
            std::u16string title = GetNodeString(pNode, u"_title");
            if (title.empty())
                title = GetNodeString(pNode, u"title");
            if (!title.empty())
                out = CComBSTR(title + u"  " + GetNodeString(pNode, u"_c_title_detail"));
        }
    }
    // The mode doubles as the template number, so mode 21 looks for keys with "&template=21"
    // first.
    if (out.IsEmpty())
        GetCommonParseAttributeEx(pNode, out, u"title", GetNodeString(pNode, u"type"), nMode,
                                  GetGrandParentEname(pNode));
}

std::u16string GetGrandParentEname(INRData* pNode)
{
    CComPtr<INRData> spParent = ContainerOf(pNode);
    CComPtr<INRData> spGrandParent = ContainerOf(spParent);
    return GetNodeString(spGrandParent, u"strEname");
}

std::u16string FormatPublishDateField(INRData* pNode, const std::u16string& fieldSpec)
{
    if (!pNode || fieldSpec.empty())
        return {};
    // A node without a cid gets no date text, whatever its date attribute holds.
    CComBSTR cid;
    GetItemCid(pNode, cid);
    if (cid.IsEmpty())
        return {};
    std::u16string text = GetNodeString(pNode, FieldAttributeName(fieldSpec).c_str());
    // Ten characters is a bare date. Anything longer is cut at its first blank, or dropped if it
    // has none. The cut has to come before the test below, so that "0000-00-00 00:00:00" is also
    // recognised as no date.
    if (text.size() > 10) {
        const size_t blank = text.find(u' ');
        text = blank == std::u16string::npos ? std::u16string() : text.substr(0, blank);
    }
    if (text.empty() || text == u"0000-00-00")
        return {};
    return text + u" 期";
}

std::u16string FormatPlayCountField(INRData* pNode, const std::u16string& fieldSpec)
{
    if (!pNode || fieldSpec.empty())
        return {};
    const std::u16string text = GetNodeString(pNode, FieldAttributeName(fieldSpec).c_str());
    if (text.empty() || text == u"0")
        return {};
    // Drops a fraction; without a point find gives npos and the whole text stays.
    const std::u16string whole = text.substr(0, text.find(u'.'));
    const size_t n = whole.size();
    if (n < 5)
        return whole;
    // Works on the digits as text, so the value is cut and not rounded: "19999" gives "1.9万" and
    // "123456" gives "12.3万". From nine digits on the unit changes, "123456789" giving "1.2亿".
    if (n <= 8)
        return whole.substr(0, n - 4) + u"." + whole.substr(n - 4, 1) + u"万";
    return whole.substr(0, n - 8) + u"." + whole.substr(n - 8, 1) + u"亿";
}

std::u16string FormatPlayTimeField(INRData* pNode, const std::u16string& fieldSpec)
{
    if (!pNode || fieldSpec.empty())
        return {};
    const std::u16string text = GetNodeString(pNode, FieldAttributeName(fieldSpec).c_str());
    if (text.empty() || text == u"0")
        return {};
    const long long seconds = LeadingNumber(text);
    // A negative length is no duration to show.
    if (seconds > 86400 || seconds < 0)
        return {};
    // 125 gives "02:05" and 3725 gives "01:02:05". Exactly 86400 still passes the limit above and
    // gives "24:00:00".
    if (seconds < 3600)
        return logwriter::FormatPrintf(u"%.2d:%.2d", int(seconds / 60), int(seconds % 60));
    return logwriter::FormatPrintf(u"%.2d:%.2d:%.2d", int(seconds / 3600), int(seconds % 3600 / 60),
                                   int(seconds % 60));
}

std::u16string FormatTemplateField(INRData* pNode, const std::u16string& fieldSpec)
{
    if (!pNode || fieldSpec.empty())
        return {};
    std::u16string text = fieldSpec;
    // A value that itself holds a segment must not keep the loop going forever.
    for (int round = 0; round < 64; ++round) {
        const size_t open = text.find(u"T[");
        if (open == std::u16string::npos)
            break;
        const size_t close = text.find(u']', open + 2);
        if (close == std::u16string::npos)
            break;
        // The segment includes "T[" and "]", the name does not: "T[ab]" is five characters long,
        // its name two.
        const std::u16string segment = text.substr(open, close - open + 1);
        const std::u16string name = text.substr(open + 2, close - open - 2);
        const std::u16string value = GetNodeString(pNode, name.c_str());
        if (value.empty())
            return text;
        // One zero value discards the whole text, not just its own segment.
        if (value == u"0" || value == u"0000-00-00")
            return {};
        // Replaces every copy of this segment in one go and resumes behind the inserted value, so
        // a value that contains its own segment is not expanded again within this pass.
        for (size_t at = text.find(segment); at != std::u16string::npos;
             at = text.find(segment, at + value.size()))
            text.replace(at, segment.size(), value);
    }
    return text;
}
