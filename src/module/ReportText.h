// ReportText: one text field of a statistics report, taken by value from a
// wide string or a wide C text (also a BSTR); a null text counts as empty.
#pragma once

#include <string>
#include <string_view>

struct ReportText
{
    ReportText(const char16_t* psz) : text(psz ? psz : u"") {}
    ReportText(std::u16string s) : text(std::move(s)) {}
    ReportText(std::u16string_view s) : text(s) {}

    std::u16string text;
};
