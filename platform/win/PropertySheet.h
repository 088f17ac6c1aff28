// Property sheets (the dialog-template sheets of the WTL tradition), headless:
// running a sheet records its caption, start page, owner, buttons and pages
// with the texts each page put in its controls when it initialised, and ends
// at once with IDOK. UI thread only.
#pragma once

#include "com/Types.h"

#include <map>
#include <string>
#include <vector>

namespace win {

struct PropertySheetPage
{
    int nTemplateId = 0;
    std::u16string strTitle;
    std::map<int, std::u16string> controlTexts; // control id -> text, as set at initialisation
};

struct PropertySheetRecord
{
    std::u16string strCaption;
    int nStartPage = 0;
    HWND hWndOwner = nullptr;
    bool bApplyButton = true;
    bool bContextHelp = true;
    std::vector<PropertySheetPage> pages;
};

// Runs the sheet modally; returns 1 (IDOK).
intptr_t RunPropertySheet(const PropertySheetRecord& sheet);
const std::vector<PropertySheetRecord>& PropertySheetsShown();
void ClearPropertySheetsShown();

} // namespace win
