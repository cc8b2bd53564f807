/*
 * Copies the sites of one season datafile into another, each with its readings table, and moves
 * the dates of a season's sites to a new season start. The copy opens both files, links the source
 * into the destination once, and then handles the sites in order of number, one transaction for
 * each. The chosen readings option decides both which readings records follow and which site
 * fields stay behind. Copying and date moving share the same field rules, so a field added to
 * those rules affects both. The host's callbacks report progress, can stop the work between sites,
 * and decide what follows when readings fail.
 */
#include "seasons/season_copy.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <vector>

#include "base/dates/date_helpers.h"
#include "base/kernel/errors.h"
#include "base/kernel/trace.h"
#include "base/text/line_parsing.h"
#include "base/text/split_text.h"
#include "base/text/trim_text.h"
#include "base/vb/date_words.h"
#include "base/vb/vb_date_read.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "platform/db/connection.h"
#include "platform/db/jet_sql.h"

namespace terva {

namespace {

constexpr const char* kSitesSql = "SELECT * FROM SITES ORDER BY SITE";
// The copy statement reads from this name, and LinkedSource::Run receives it together with the
// real table name.
constexpr const char* kSourceAlias = "TEMP";
constexpr int kTextType = 10;
constexpr int kMemoType = 12;

void Trace(std::string_view text, int lineType = TraceLog) {
    ProcedureTraceL(TraceSeasons, "EditSeason", lineType, text);
}

// The field tests below compare with capital letters, so names pass through here first. The cast
// to unsigned char is needed because toupper is undefined for negative char values.
std::string Upper(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Expects a name already in capitals. Besides the three named fields it accepts DATE1 to DATE6;
// DATE, DATE7 and DATE10 are refused.
bool IsMovedDateField(const std::string& upper) {
    if (upper == "SEASONSTART" || upper == "SEASONEND" || upper == "PDATE") return true;
    return upper.size() == 5 && upper.compare(0, 4, "DATE") == 0 && upper[4] >= '1' && upper[4] <= '6';
}

// What the update and the predictions work out from a site's readings: a
// copy without those readings starts without them, not with the old
// season's current amount, water use and next irrigation.
bool IsWorkedOutField(const std::string& upper) {
    static const std::set<std::string> kFields = {
        "CRNTAMT",     "CRNTDATE",    "PROBEDWU",  "ESTDWU",   "LIRRAMT", "LIRRDATE", "LIRREAMT",  "LIRRDAMT",
        "LIRRERAIN",   "LIRRDRAIN",   "LPRBAMT",   "LPRBDATE", "PREVAMT", "PREVDATE", "DELIVIRRI", "EFFIRRI",
        "DELIVRAIN",   "EFFRAIN",     "NUMIRRI",   "NUMRAIN",  "RZAMT2",  "RZAMT3",   "RZ1START",  "SCHEDULEDATE",
        "SCHEDULEAMT", "SCHEDULEDWU", "PPIAMT",    "PPIDATE",  "EPIAMT",  "EPIDATE",  "GPIAMT",    "GPIDATE",
        "UPPERAMT",    "LOWERAMT",    "SUPPERAMT", "SLOWERAMT"};
    // KEY must be followed by one or two digits: KEY1 and KEY12 match, while KEY, KEY123 and KEYA
    // do not.
    if (kFields.count(upper)) return true;
    // The keydata values of the latest reading.
    return upper.size() >= 4 && upper.size() <= 5 && upper.compare(0, 3, "KEY") == 0 &&
           std::all_of(upper.begin() + 3, upper.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A date field holding day 0 was left blank by an older editor.
bool IsBlankDate(const Variant& value) {
    // Null and empty values are not blank in this sense; only a stored number or date equal to 0
    // is.
    return !value.IsNull() && !value.IsEmpty() && (value.IsNumber() || value.IsDate()) && value.Number() == 0;
}

// Rounding down drops the time of day, so 45000.75 becomes "45000".
std::string DayNumberText(const Variant& moved) {
    const double day = std::floor(moved.Number());
    return std::to_string(static_cast<long long>(day));
}

}  // namespace

// Gives the condition on the readings records that follow a site; an empty text means no
// condition. A record of TYPE -1 is copied under every choice, one of TYPE -5 under all but
// kCopyEmpty, and one of TYPE 3 only when all readings are copied.
std::string ReadingsCopyFilter(int choice) {
    switch (choice) {
        case kCopyEmpty: return " [TYPE]<0 AND NOT ([TYPE]= -5) and NOT ([TYPE]= -6 ) ";
        case kCopyFullRefill: return " [TYPE]<0 ";
        default: return "";
    }
}

std::string ReadingsCopyLine(int choice) {
    switch (choice) {
        case kCopyEmpty: return "Readings: none";
        case kCopyFullRefill: return "Readings: Full, Refill, PWP";
        default: return "Readings: all";
    }
}

// Blank text, unreadable text and day 0 all give no date, so a caller has a single case to test.
std::optional<double> SeasonStartDate(std::string_view text) {
    const std::string_view trimmed = TrimView(text);
    if (trimmed.empty()) return std::nullopt;
    const std::optional<double> date = ReadDatePart(trimmed);
    // A text that holds only a time reads as day 0: no season starts there.
    if (!date || *date == 0) return std::nullopt;
    return date;
}

// Returns the value to store for one field; a field that is neither a moved date nor TGRAPH comes
// back unchanged. The null given for day 0 serves AdjustSeasonSiteDates, since the copy skips such
// fields before it gets here.
Variant AdjustedSiteDate(const Variant& value, std::string_view field, double start) {
    const std::string upper = Upper(field);
    if (IsMovedDateField(upper)) {
        // Day 0 is no date to move: it would become 30 December of the season.
        if (IsBlankDate(value)) return Variant::Null();
        Variant moved = AdjustDate(value, start);
        Trace(upper + "=" + moved.ToText(), TraceDetail2);
        return moved;
    }
    if (upper != "TGRAPH") return value;
    const std::string text = value.IsNull() || value.IsEmpty() ? std::string() : value.ToText();
    std::vector<std::string> fields = Split(text, '~');
    // The dates are the fourth and fifth parts, so a text with fewer than five parts is returned
    // untouched.
    if (fields.size() < 5) return value;
    for (std::size_t i = 3; i <= 4; ++i) {
        // Written under the user's language or another one.
        const auto date = ReadDateTimeInAnyLanguage(fields[i]);
        // A part that cannot be read as a date stays as it is, and the other one is still moved.
        if (!date) continue;
        const Variant moved = AdjustDate(Variant::Date(*date), start);
        if (moved.IsNull() || moved.IsEmpty()) continue;
        // Written back as a plain day number, which reads the same under any language.
        fields[i] = DayNumberText(moved);
    }
    std::string joined;
    for (std::size_t i = 0; i < fields.size(); ++i) joined += (i ? "~" : "") + fields[i];
    Trace("TGRAPH=" + joined, TraceDetail2);
    return Variant(joined);
}

bool IsSeasonReferenceField(std::string_view field) {
    const std::string upper = Upper(field);
    return upper == "LASTYEAR" || upper == "ASSOC3" || upper == "ASSOCDEP";
}

// Points a reference at the given season. If the text has a colon, only the part before the first
// one is replaced: with season 8, "3:12:RZ1" becomes "8:12:RZ1". Without a colon the old text is
// dropped and a default is built from the season and the site's own number, with one form for
// ASSOCDEP and another for the other fields.
Variant LastSeasonReference(const Variant& value, std::string_view field, long seasonID, const Variant& site) {
    const std::string text = value.IsNull() || value.IsEmpty() ? std::string() : value.ToText();
    const std::size_t colon = text.find(':');
    if (colon != std::string::npos) return Variant(std::to_string(seasonID) + text.substr(colon));
    const std::string head = std::to_string(seasonID) + ":" + (site.IsNull() || site.IsEmpty() ? "" : site.ToText());
    if (Upper(field) == "ASSOCDEP") return Variant(head + ":Selected:0:0:GGGGGGGGGHGGGGGGGGGGHGGGGGGHIGGGGGGGGGGG");
    return Variant(head + ":RZ1:0:0:GGGGGGGGGHGGGGGGGGGGGGGGGGGGIGGGGGGGGGGG");
}

// The name is written between square brackets into SQL text, where a closing bracket would end it
// early. Hence only letters, digits, underscores and spaces pass, with no leading space and 1 to
// 64 characters.
bool ReadingsTableNameAllowed(std::string_view name) {
    if (name.empty() || name.size() > 64 || name.front() == ' ') return false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '_' && c != ' ') return false;
    }
    return true;
}

// -1 means that the sites could not be opened, as distinct from 0 for a season without sites.
long SeasonSiteCount(const std::string& file) {
    long count = 0;
    RecordsetPtr rs;
    if (!OpenRecordset(file, kSitesSql, db::dbOpenDynaset, count, rs)) return -1;
    rs->Close();
    return count;
}

namespace {

// The site numbers a destination holds already.
std::set<double> SiteNumbers(db::Recordset& sites) {
    std::set<double> numbers;
    // An empty recordset has no first record to move to.
    if (sites.RecordCount() == 0) return numbers;
    for (sites.MoveFirst(); !sites.Eof(); sites.MoveNext()) {
        const Variant v = sites.Value("SITE");
        if (!v.IsNull() && !v.IsEmpty()) numbers.insert(NumberOrZero(v));
    }
    return numbers;
}

// Copies one readings table through the attached source: the table is made
// from the readings definition, then the chosen records appended by name.
bool CopyReadings(LinkedSource& source, const Database& dst, const std::string& table, const std::string& filter) {
    if (!ReadingsTableNameAllowed(table)) {
        Trace("Readings table name refused:" + table, TraceError);
        return false;
    }
    std::vector<std::string> from;
    if (!source.Columns(table, from)) return false;
    if (!CheckTableAndDatabase(table, "READINGS.DEF", dst->Name())) return false;
    const std::vector<std::string> to = dst->TableColumns("main", table);
    std::string columns;
    for (const std::string& name : from) {
        // Only columns present on both sides are copied, so tables of differing layout still work.
        // With A and B in common, the statement lists [A], [B] for the insert and for the select
        // alike, which keeps the values in their own columns.
        for (const std::string& d : to) {
            // The destination's names come from the readings definition.
            if (db::JetNamesEqual(d, name)) columns += (columns.empty() ? "[" : ", [") + d + "]";
        }
    }
    // With no column in common there is nothing to copy, and that does not count as a failure.
    if (columns.empty()) return true;
    std::string sql = "INSERT INTO [" + table + "] (" + columns + ") SELECT " + columns + " FROM " + kSourceAlias;
    if (!filter.empty()) sql += " WHERE (" + filter + ")";
    // A failure is told once by the caller's question, not in a box per site.
    return source.Run(sql, kSourceAlias, table, [] {
        Trace("Readings not copied: " + CurrentError().description, TraceError);
        return true;
    });
}

}  // namespace

SiteCopyResult CopySeasonSites(const SiteCopyOptions& options, const SiteCopyHost& host) {
    SiteCopyResult result;
    Guarded("FEditSeason:CopyVQDatabase", [&] {
        Database src, dst;
        if (!OpenDatabase(options.source, src) || !OpenDatabase(options.destination, dst)) return;
        Trace("Source=" + src->Name() + " Destination=" + dst->Name());
        long count = 0, dstCount = 0;
        RecordsetPtr from, to;
        if (!OpenRecordsetDB(src, kSitesSql, db::dbOpenDynaset, count, from)) return;
        // A source without sites leaves result.opened false, as a file that cannot be opened does.
        if (count < 1) {
            Trace("No sites in " + src->Name(), TraceError);
            from->Close();
            return;
        }
        if (!OpenRecordsetDB(dst, kSitesSql, db::dbOpenDynaset, dstCount, to)) {
            from->Close();
            return;
        }
        // One attachment of the source for the whole copy.
        LinkedSource source;
        if (!source.Use(dst, src->Name())) {
            from->Close();
            to->Close();
            return;
        }
        result.opened = true;
        // Read once before the loop, so it holds the sites from before this copy and not those
        // added by it.
        const std::set<double> present = SiteNumbers(*to);

        // Each destination field from the source field of its name.
        const int fields = to->FieldCount();
        std::vector<int> map(static_cast<std::size_t>(fields), -1);
        // A destination field that the source lacks keeps -1 and is skipped for every site.
        for (int i = 0; i < fields; ++i) map[static_cast<std::size_t>(i)] = from->FieldIndex(to->FieldName(i));

        const std::string filter = ReadingsCopyFilter(options.readings);
        for (from->MoveFirst(); !from->Eof(); from->MoveNext()) {
            // Asked before a site is counted or begun, so a cancel never leaves a site half
            // copied.
            if (host.cancelled && host.cancelled()) break;
            ++result.handled;
            const std::string name = from->Value("NAME").ToText();
            if (host.progress) host.progress(name, result.handled, count);
            const Variant site = from->Value("SITE");
            // A source site without a number cannot be matched and is copied in any case.
            if (!site.IsNull() && !site.IsEmpty() && present.count(NumberOrZero(site))) {
                ++result.alreadyThere;
                Trace("Site already in the destination, left as it is:" + site.ToText(), TraceDetail1);
                continue;
            }
            const std::string table = from->Value("FROM").ToText();
            bool readingsOk = true;
            {
                // The site's row and its readings are committed together. An exception before the
                // commit affects this site only; those before it are already stored.
                db::Transaction tx(*dst);
                to->AddNew();
                for (int i = 0; i < fields; ++i) {
                    const int s = map[static_cast<std::size_t>(i)];
                    if (s < 0) continue;
                    const std::string field = to->FieldName(i);
                    const std::string upper = Upper(field);
                    if (options.readings != kCopyAll && IsWorkedOutField(upper)) continue;
                    if (options.readings == kCopyEmpty && (upper == "FULL" || upper == "REFILL")) continue;
                    // Applies also when no new start is given, so a day 0 is not carried over.
                    if (IsMovedDateField(upper) && IsBlankDate(from->Value(s))) continue;
                    Variant value = from->Value(s);
                    if (options.lastSeasonID >= 1 && IsSeasonReferenceField(field))
                        value = LastSeasonReference(value, field, options.lastSeasonID, site);
                    if (options.start) value = AdjustedSiteDate(value, field, *options.start);
                    // The single space has length 1 and so passes the test for empty text below;
                    // an empty text would be skipped and not written.
                    if (options.readings != kCopyAll && upper == "COMMENT") value = Variant(" ");
                    const int type = to->FieldType(i);
                    const bool text = type == kTextType || type == kMemoType;
                    // Text fields without content are left unset in the new record. For other
                    // types a null is still written, and only an empty variant is skipped.
                    if (text && (value.IsNull() || value.IsEmpty() || value.Length() == 0)) continue;
                    if (value.IsEmpty()) continue;
                    to->SetValue(i, value);
                }
                to->Update();
                ++result.copied;
                readingsOk = CopyReadings(source, dst, table, filter);
                // The site stays also when its readings did not copy.
                tx.Commit();
            }
            if (!readingsOk) {
                ++result.readingsFailed;
                // The host's answer decides only about the sites that follow; this one is already
                // committed.
                if (host.readingsFailed && !host.readingsFailed(name)) break;
            }
        }
        from->Close();
        to->Close();
        Trace("CopyVQDatabase():records copied=" + std::to_string(result.copied));
    });
    return result;
}

// Returns -1 when the file or its sites could not be opened, otherwise the number of sites begun.
// A cancel ends the loop, and the sites done so far are still committed.
long AdjustSeasonSiteDates(const std::string& file, double start, const SiteCopyHost& host) {
    long n = -1;
    Guarded("FEditSeason:AdjustedSeasonDates", [&] {
        Database dbase;
        if (!OpenDatabase(file, dbase)) return;
        long count = 0;
        RecordsetPtr rs;
        if (!OpenRecordsetDB(dbase, kSitesSql, db::dbOpenDynaset, count, rs)) return;
        n = 0;
        // One transaction: a kill leaves the old dates or the new ones.
        db::Transaction tx(*dbase);
        // This inner try keeps a failure within the transaction, so that the commit below is still
        // reached.
        try {
            if (count > 0) {
                for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
                    if (host.cancelled && host.cancelled()) break;
                    ++n;
                    if (host.progress) host.progress(rs->Value("NAME").ToText(), n, count);
                    rs->Edit();
                    for (int i = 0; i < rs->FieldCount(); ++i) {
                        const std::string field = rs->FieldName(i);
                        if (!IsMovedDateField(Upper(field)) && Upper(field) != "TGRAPH") continue;
                        const Variant adjusted = AdjustedSiteDate(rs->Value(i), field, start);
                        // An empty variant leaves the field alone, whereas a null is written and
                        // so clears a day 0.
                        if (adjusted.IsEmpty()) continue;
                        rs->SetValue(i, adjusted);
                    }
                    rs->Update();
                }
            }
        } catch (...) {
            // The sites done before the failure keep their new dates.
            ErrorReport("FEditSeason:AdjustedSeasonDates");
            // Drops the pending edit of the failing site, so that the commit does not meet a
            // half-changed record.
            if (rs->EditMode() != db::dbEditNone) rs->CancelUpdate();
        }
        tx.Commit();
        rs->Close();
        Trace("Adjusted " + std::to_string(n) + " site(s) to " + std::to_string(static_cast<long>(start)));
    });
    return n;
}

}  // namespace terva
