/*
 * Keeps a copy of each sheet run, in call order, in one static list; a reference from
 * PropertySheetsShown sees later runs and clears.
 */
#include "win/PropertySheet.h"

namespace win {
namespace {
std::vector<PropertySheetRecord>& Shown()
{
    static std::vector<PropertySheetRecord> shown;
    return shown;
}
} // namespace

intptr_t RunPropertySheet(const PropertySheetRecord& sheet)
{
    Shown().push_back(sheet);
    return 1;
}

const std::vector<PropertySheetRecord>& PropertySheetsShown()
{
    return Shown();
}

void ClearPropertySheetsShown()
{
    Shown().clear();
}

} // namespace win
