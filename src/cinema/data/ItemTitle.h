// Title rules of the channel data's items: the item type and the mode-46 title
// that the cinema shows for a room's programme now on and for the next one.
#pragma once

#include "com/Bstr.h"
#include "core/NRData.h"

// out = the node's "strType", or its "_type" when that is empty; a non-empty
// out is left as it is.
void GetItemType(INRData* pNode, CComBSTR& out);

// Mode 46 only (other modes and a null node leave out unchanged):
// type "10": "_column" + " " + "title" when both are set;
// type "2": first of "vname_title", "_title", "title", then two blanks and "c_title_detail";
// other types: that title alone, or two blanks and "c_title_detail" when there is none.
void GetItemTitle(INRData* pNode, CComBSTR& out, int nMode);

// A string attribute, empty when absent (never null in meaning).
std::u16string GetNodeString(INRData* pNode, const char16_t* name);

// VarBstrCmp in the user's locale, no flags: VARCMP_EQ.
bool TextEquals(std::u16string_view a, std::u16string_view b);
