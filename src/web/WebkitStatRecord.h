// WebkitStatRecord: the body of a web statistics report, integer and text
// entries ordered by key number, written as a query text; and the report
// senders of the legacy browser frame. A plain value type; UI thread for the
// senders (they need the host statistics object).
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct WebkitStatRecord
{
    std::map<int, uint32_t> mapInt;
    std::map<int, std::u16string> mapText;

    // Integers first, then texts (form-encoded), each "name=value&", the last "&" dropped.
    std::u16string ToQueryText() const;
};

// The key name of a number; empty for numbers outside the table.
const char16_t* WebkitStatKeyName(int nKey);

void ReportWebkitCrash(const std::u16string& strUrl, int nEmbedType);
void ReportWebkitOpen(const std::u16string& strUrl, int nEmbedType);
void ReportWebkitLoadCountException(const std::u16string& strUrl, int nEmbedType);
void ReportWebkitFail(const std::u16string& strUrl, int nEmbedType);
void ReportWebkitComplete(const std::u16string& strUrl, int nEmbedType, uint32_t uLoadTimeMs);
