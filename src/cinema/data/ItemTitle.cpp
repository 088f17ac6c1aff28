/*
 * Reads text attributes from nodes and composes an item's display title from them. GetNodeString
 * turns a null node into empty text, so the title rules test for emptiness only. GetItemTitle
 * takes the type from GetItemType and then chooses among the title attributes by it.
 */
#include "cinema/data/ItemTitle.h"

#include "com/Variant.h"

std::u16string GetNodeString(INRData* pNode, const char16_t* name)
{
    if (!pNode)
        return {};
    CComBSTR value;
    pNode->GetString(name, &value);
    return value.Str();
}

bool TextEquals(std::u16string_view a, std::u16string_view b)
{
    CComBSTR left(a);
    CComBSTR right(b);
    return VarBstrCmp(left, right, LOCALE_USER_DEFAULT, 0) == VARCMP_EQ;
}

void GetItemType(INRData* pNode, CComBSTR& out)
{
    // A filled out counts as already known, so callers that want a fresh answer pass an empty
    // string.
    if (!out.IsEmpty() || !pNode)
        return;
    std::u16string type = GetNodeString(pNode, u"strType");
    if (type.empty())
        type = GetNodeString(pNode, u"_type");
    out = CComBSTR(type);
}

void GetItemTitle(INRData* pNode, CComBSTR& out, int nMode)
{
    if (nMode != 46 || !pNode)
        return;
    CComBSTR bstrType;
    GetItemType(pNode, bstrType);
    // A view into bstrType, which must stay alive and unchanged while type is used.
    const std::u16string_view type = bstrType.View();

    if (TextEquals(type, u"10")) {
        const std::u16string column = GetNodeString(pNode, u"_column");
        const std::u16string title = GetNodeString(pNode, u"title");
        if (!column.empty() && !title.empty())
            out = CComBSTR(column + u" " + title);
        return;
    }

    std::u16string title;
    for (const char16_t* key : {u"vname_title", u"_title", u"title"}) {
        title = GetNodeString(pNode, key);
        if (!title.empty())
            break;
    }
    const std::u16string detail = GetNodeString(pNode, u"c_title_detail");
    if (TextEquals(type, u"2")) {
        if (!title.empty())
            out = CComBSTR(title + u"  " + detail);
        return;
    }
    // Unlike types "10" and "2", this always writes out, even if only the two blanks are left.
    out = CComBSTR(title.empty() ? u"  " + detail : title);
}
