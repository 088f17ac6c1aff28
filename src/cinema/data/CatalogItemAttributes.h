// The catalogue's configured display attributes of a channel-data node: which
// fields make up a title, a play count, a duration, a publish date or a template
// text, as the host configures them per key (business::GetCommonInfoRef), and
// the item ids and titles built from them. A value that is already set is never
// replaced. The returned tag names the formatter that produced the value
// ("TPublishDate", "TPlayCount", "TPlayTime", "T[]") or is empty. UI thread.
#pragma once

#include "com/Bstr.h"
#include "core/NRData.h"

#include <string>

std::u16string GetCommonParseAttribute(INRData* pNode, CComBSTR& value, const std::u16string& key,
                                       const std::u16string& module);
std::u16string GetCommonParseAttributeEx(INRData* pNode, CComBSTR& value, const std::u16string& key,
                                         const std::u16string& type, int nTemplate,
                                         const std::u16string& cname);
std::u16string GetItemTypedAttribute(INRData* pNode, CComBSTR& value, const std::u16string& key,
                                     int nTemplate);

void GetItemCid(INRData* pNode, CComBSTR& out);
void GetItemVid(INRData* pNode, CComBSTR& out);
// Mode 21 builds the title from the node's own keys first; every mode then falls
// back to the configured "title" attribute of the node's type and template.
void GetItemTitleEx(INRData* pNode, CComBSTR& out, int nMode);
// "strEname" of the list two levels above the node.
std::u16string GetGrandParentEname(INRData* pNode);

// Field formatters; the field text names the attribute (see the .cpp for the forms).
std::u16string FormatPublishDateField(INRData* pNode, const std::u16string& fieldSpec);
std::u16string FormatPlayCountField(INRData* pNode, const std::u16string& fieldSpec);
std::u16string FormatPlayTimeField(INRData* pNode, const std::u16string& fieldSpec);
std::u16string FormatTemplateField(INRData* pNode, const std::u16string& fieldSpec);
