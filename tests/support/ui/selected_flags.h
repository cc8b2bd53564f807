#pragma once
// The SELECTED ticks of seasons and sites as their files hold them, and the
// site a site tree's item stands for: for tests of the windows whose trees
// tick seasons and sites.
#include <QTreeWidgetItem>

#include <map>
#include <string>

#include "base/text/line_parsing.h"
#include "base/vb/variant.h"
#include "base/vb/vb_number.h"
#include "db/quillon.h"
#include "seasons/seasons.h"

namespace terva::test {

using Flags = std::map<long, bool>;

inline bool Ticked(const Variant& v) { return !v.IsNull() && !v.IsEmpty() && CDbl(v) != 0; }

// ID -> SELECTED of a table, read afresh from its file; {-1: false} when it
// cannot be read.
inline Flags FlagsInFile(const std::string& file, const std::string& sql) {
    Flags flags;
    RecordsetPtr rs;
    long count = 0;
    if (!OpenRecordset(file, sql, db::dbOpenSnapshot, count, rs)) return {{-1, false}};
    for (long i = 0; i < count; ++i) {
        rs->SetAbsolutePosition(i);
        flags[static_cast<long>(NumberOrZero(rs->Value(0)))] = Ticked(rs->Value(1));
    }
    return flags;
}

inline Flags SeasonFlags() { return FlagsInFile(Seasons().DatabaseName(), "SELECT ID, SELECTED FROM YEARS"); }
inline Flags SiteFlags() { return FlagsInFile(Seasons().RDatabaseNameFull(), "SELECT SITE, SELECTED FROM SITES"); }

// A site item's data is "S<site>".
inline long SiteOf(const QTreeWidgetItem* item) { return item->data(0, Qt::UserRole).toString().mid(1).toLong(); }

}  // namespace terva::test
