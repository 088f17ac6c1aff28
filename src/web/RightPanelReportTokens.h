// The report-id tables of the right-panel browser's download statistics: a
// numbered table of 26 pairs (keys 1 to 26) and a map of 9 pairs keyed by
// report id, each pairing an 11-character report id with its 10-digit token.
// Both are built once at module load; the pairs are the host's remote
// configuration ("right_panel_report_token_<n>" for the numbered table,
// "right_panel_report_token_map_<n>" for the map, each "<report id>:<token>").
// Read-only after load; any thread.
#pragma once

#include <map>
#include <string>

struct ReportTokenEntry
{
    std::string strReportId;
    std::string strToken;
};
using ReportTokenTable = std::map<int, ReportTokenEntry>;
using ReportTokenMap = std::map<std::string, ReportTokenEntry>;

constexpr int kReportTokenTableSize = 26;
constexpr int kReportTokenMapSize = 9;

// Fill the table from the remote configuration and hand it back. A configured
// pair that is not an 11-character id and a 10-digit token is left out with a trace line.
ReportTokenTable& BuildReportTokenTable(ReportTokenTable& table);
ReportTokenMap& BuildReportTokenMap(ReportTokenMap& map);

// The token of the first numbered pair (in key order) whose id matches, else the
// map's token for the id, else empty.
std::string FindReportToken(const ReportTokenTable& table, const ReportTokenMap& map,
                            const std::string& strId);
// The same over the tables built at load.
std::string FindReportToken(const std::string& strId);
// Builds the load-time tables again (tests and the demo host set the configuration after load).
void RebuildReportTokenTables();
