/*
 * Loads id and token pairs from the host's remote configuration and answers lookups by report id.
 * Each configured value passes one format check, and the good pairs land in a numbered table or in
 * a map keyed by id. One process-wide instance holds both containers behind a mutex, which
 * rebuilding and the one-argument lookup take, so that lookup never sees a half-filled table. The
 * lookup that is handed its containers takes no lock, so its caller must keep them unchanged
 * meanwhile.
 */
#include "web/RightPanelReportTokens.h"

#include "BusinessServices/BusinessServices.h"
#include "core/Utf.h"
#include "log/LogWriter.h"
#include "module/Trace.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr TraceFile Trace{u"RightPanelReportTokens.cpp", u"NuvaroMainModule.dll"};

bool ParsePair(const std::u16string& strKey, ReportTokenEntry* pEntry)
{
    const std::u16string strValue = business::GetRemoteConfig(strKey.c_str(), u"");
    if (strValue.empty())
        return false;
    const std::string text = core::ToUtf8(strValue);
    // Splits at the first colon: "abcdefghijk:0123456789" gives 11 and 10 characters and passes.
    // Without a colon both parts are empty and the length test refuses them; a second colon ends
    // up in the token and fails the digit test.
    const size_t colon = text.find(':');
    const std::string id = colon == std::string::npos ? std::string() : text.substr(0, colon);
    const std::string token = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    const bool bDigits = std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (id.size() != 11 || token.size() != 10 || !bDigits) {
        Trace(3, u"ParsePair", logwriter::Format(u"[ParsePair]bad report token {}={}", strKey, strValue));
        return false;
    }
    pEntry->strReportId = id;
    pEntry->strToken = token;
    return true;
}

struct LoadTimeTables
{
    std::mutex lock;
    ReportTokenTable table;
    ReportTokenMap map;
    LoadTimeTables() { Build(); }
    void Build()
    {
        std::lock_guard<std::mutex> l(lock);
        table.clear();
        map.clear();
        BuildReportTokenTable(table);
        BuildReportTokenMap(map);
    }
};

LoadTimeTables& Tables()
{
    static LoadTimeTables tables;
    return tables;
}

// Built at load, as the other shared tables are.
const bool g_bTablesBuilt = (Tables(), true);

} // namespace

ReportTokenTable& BuildReportTokenTable(ReportTokenTable& table)
{
    for (int n = 1; n <= kReportTokenTableSize; ++n) {
        ReportTokenEntry entry;
        if (ParsePair(u"right_panel_report_token_" + core::FromUtf8(std::to_string(n)), &entry))
            table[n] = entry;
    }
    return table;
}

ReportTokenMap& BuildReportTokenMap(ReportTokenMap& map)
{
    for (int n = 1; n <= kReportTokenMapSize; ++n) {
        ReportTokenEntry entry;
        // emplace keeps the entry already there, so of two pairs with the same id the lower number
        // wins.
        if (ParsePair(u"right_panel_report_token_map_" + core::FromUtf8(std::to_string(n)), &entry))
            map.emplace(entry.strReportId, entry);
    }
    return map;
}

std::string FindReportToken(const ReportTokenTable& table, const ReportTokenMap& map,
                            const std::string& strId)
{
    for (const auto& [n, entry] : table)
        if (entry.strReportId == strId)
            return entry.strToken;
    auto it = map.find(strId);
    return it == map.end() ? std::string() : it->second.strToken;
}

std::string FindReportToken(const std::string& strId)
{
    LoadTimeTables& tables = Tables();
    std::lock_guard<std::mutex> l(tables.lock);
    return FindReportToken(tables.table, tables.map, strId);
}

void RebuildReportTokenTables()
{
    Tables().Build();
}
