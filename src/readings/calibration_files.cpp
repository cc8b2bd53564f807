/*
 * Turns calibration text into equations, factors or a water-drum reading, and adds equations to
 * the calibrations database. Lines are first read under size caps, then a parser walks them and
 * stops at the first problem. Both importers gather all their input before an EquationWriter opens
 * its transaction, so a file that fails to parse leaves the table untouched. Whatever the outcome,
 * they end by calling Initialise on the shared calibrations, so equations cached before the import
 * are not used after it.
 */
#include "readings/calibration_files.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/text/line_parsing.h"
#include "base/vb/vb_number.h"
#include "db/data_hooks.h"
#include "db/quillon.h"
#include "platform/db/connection.h"
#include "platform/db/db_value.h"
#include "readings/calibrations.h"
#include "runtime/files/file_numbers.h"
#include "runtime/files/file_ops.h"
#include "runtime/language/language.h"

namespace terva {

namespace {

// Numbers of the language texts that OpenCalibrations puts in its two failure boxes.
constexpr std::int32_t kCalibrationsNotOpenText = 10754;
constexpr std::int32_t kTheFileText = 5052;
constexpr std::int32_t kNoCalibrationsTableText = 10755;

// A run of separators counts as one, so "1,,2" gives two fields and no empty one between them. The
// '\r' keeps a stray carriage return out of a line's last field.
bool IsSeparator(char c) { return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The fields of the lines one after another, as the old runtime's
// sequential reads took numbers: commas, blanks and line ends all separate.
class FieldCursor {
public:
    explicit FieldCursor(const std::vector<std::string>& lines) : lines_(lines) {}

    // The next field; false at the end of the lines.
    bool Next(std::string_view& field) {
        // Goes on over line ends until a field turns up, so a pair may be split between two lines.
        // The position stays just behind the field, which lets RestOfLine pick up the remainder of
        // that line.
        while (line_ < lines_.size()) {
            const std::string& text = lines_[line_];
            while (pos_ < text.size() && IsSeparator(text[pos_])) ++pos_;
            if (pos_ < text.size()) {
                const std::size_t start = pos_;
                while (pos_ < text.size() && !IsSeparator(text[pos_])) ++pos_;
                // The field is a view into the caller's line, valid as long as those lines are
                // neither changed nor freed.
                field = std::string_view(text).substr(start, pos_ - start);
                lineOfField_ = static_cast<int>(line_) + 1;
                return true;
            }
            ++line_;
            pos_ = 0;
        }
        return false;
    }
    // True when a field is left.
    bool More() {
        const std::size_t line = line_;
        const std::size_t pos = pos_;
        std::string_view field;
        // Peeks by a real read and then puts the position back. The line of the last field is not
        // put back, but the following Next finds the same field and sets the same number.
        const bool more = Next(field);
        line_ = line;
        pos_ = pos;
        return more;
    }
    // What is left of the current line (all of the next one when the
    // current one is used up), as a whole line is read.
    bool RestOfLine(std::string& rest) {
        while (line_ < lines_.size()) {
            const std::string& text = lines_[line_];
            std::size_t from = pos_;
            while (from < text.size() && IsSeparator(text[from])) ++from;
            // Tells an untouched line from one already partly read. An untouched blank line is
            // given as an empty text, while a used line with only separators left is passed over.
            // So after a block whose last intercept ends its line, the next serial is looked for
            // on the line below.
            const bool fresh = pos_ == 0;
            const std::size_t line = line_;
            ++line_;
            pos_ = 0;
            if (from < text.size() || fresh) {
                rest = text.substr(from);
                lineOfField_ = static_cast<int>(line) + 1;
                return true;
            }
        }
        return false;
    }
    int Line() const { return lineOfField_; }

private:
    // Held by reference: the lines must outlive the cursor.
    const std::vector<std::string>& lines_;
    std::size_t line_ = 0;
    std::size_t pos_ = 0;
    // Counted from 1 for messages, while line_ counts from 0. It keeps the last field's line when
    // Next finds nothing more.
    int lineOfField_ = 0;
};

// A number as these files write it: "." decimal, an optional sign and
// exponent, nothing else; within single precision.
std::optional<double> FileNumber(std::string_view field) {
    // std::from_chars takes a leading "-" but refuses a "+", so the plus is removed first.
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    if (field.empty() || field.front() == '+') return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    // from_chars stops at the first character it cannot use: "12abc" would pass as 12 without the
    // test that the whole field was taken.
    if (ec != std::errc() || end != field.data() + field.size()) return std::nullopt;
    // from_chars also reads "inf" and "nan", and 1e39 fits a double but not a float. Refusing them
    // here keeps the later casts to float in range.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return std::nullopt;
    return value;
}

std::string AtLine(int line, std::string_view what) {
    return "line " + std::to_string(line) + ": " + std::string(what);
}

// Cuts the field to 40 characters, so a long broken line does not flood the message.
std::string Quoted(std::string_view field) {
    constexpr std::size_t kShown = 40;
    return "\"" + std::string(field.substr(0, kShown)) + (field.size() > kShown ? "..." : "") + "\"";
}

// A single-precision value as stored: the double nearest its shortest text,
// so that 0.0065 stays 0.0065 in the table.
double AsSingle(double value) { return SingleAsDouble(static_cast<float>(value)); }

// Text for the trace lines; the statements themselves get serial and soil type as bound values.
std::string Criteria(std::int32_t serial, std::int16_t soilType) {
    return "Serial=" + std::to_string(serial) + " AND SoilType=" + std::to_string(soilType);
}

void Status(const std::function<void(std::string_view)>& status, std::string_view text) {
    if (status) status(text);
}

// The calibrations database with its table; a failure is shown.
bool OpenCalibrations(const std::string& file, Database& db) {
    // A linked table serves as well as a local one. When this fails, a null db picks the "not
    // open" message, and an open database without the table picks the other.
    if (OpenDatabase(file, db) && (db->IsLocalTable("CALIBRATIONS") || db->FindLink("CALIBRATIONS"))) return true;
    if (!db)
        MyMsgBox(GetLanguageText(kCalibrationsNotOpenText) + " " + file, vbExclamation);
    else
        MyMsgBox(GetLanguageText(kTheFileText) + " " + file + " " + GetLanguageText(kNoCalibrationsTableText),
                 vbExclamation);
    return false;
}

// Adds the equations whose serial and soil type the table does not hold, in
// one transaction; the trace tells each one after the commit. The count added.
class EquationWriter {
public:
    explicit EquationWriter(Database db)
        : db_(std::move(db)),
          transaction_(*db_),
          find_(*db_, db_->Translate("SELECT Serial FROM CALIBRATIONS WHERE Serial = ?1 AND SoilType = ?2").sql),
          insert_(*db_, db_->Translate("INSERT INTO CALIBRATIONS (Serial, SoilType, Slope, Intercept) "
                                       "VALUES (?1, ?2, ?3, ?4)")
                            .sql) {}

    void Add(std::int32_t serial, std::int16_t soilType, double slope, double intercept) {
        // Both statements are prepared once and run for many equations, so each is reset before
        // new values are bound.
        find_.Reset();
        find_.Bind(1, Variant(static_cast<long>(serial)));
        find_.Bind(2, Variant(static_cast<long>(soilType)));
        // The look-up runs on the connection that inserts, so it also sees rows added earlier in
        // this transaction. If a file gives serial 12 and soil type 3 twice, the first pair is
        // stored and the second is traced as already entered.
        const bool exists = find_.Step();
        if (exists) {
            lines_.push_back("Calibrations for " + Criteria(serial, soilType) + " already entered");
            return;
        }
        insert_.Reset();
        insert_.Bind(1, Variant(static_cast<long>(serial)));
        insert_.Bind(2, Variant(static_cast<long>(soilType)));
        insert_.Bind(3, Variant(AsSingle(slope)));
        insert_.Bind(4, Variant(AsSingle(intercept)));
        insert_.Step();
        ++added_;
        lines_.push_back("Calibrations for " + Criteria(serial, soilType) + " imported");
    }
    // The lines wait until the commit has succeeded; if it throws, none of them has reported an
    // import. The answer counts inserts alone, so 0 means that nothing new was found.
    long Commit() {
        transaction_.Commit();
        for (const std::string& line : lines_) ShowAndTrace(line, false, true);
        return added_;
    }

private:
    // Members are built in this order and destroyed in reverse: the transaction and statements
    // refer to the connection, so db_ must stay first.
    Database db_;
    db::Transaction transaction_;
    db::Statement find_;
    db::Statement insert_;
    std::vector<std::string> lines_;
    long added_ = 0;
};

}  // namespace

// Takes the serial as a whole line, then 32 fields wherever the line ends fall. Pairs read before
// a problem stay in equations, so callers must check the result before using them.
bool ParseCalFile(const std::vector<std::string>& lines, std::vector<CalibrationEquation>& equations,
                  std::string& problem) {
    equations.clear();
    problem.clear();
    FieldCursor cursor(lines);
    std::string serialLine;
    while (cursor.RestOfLine(serialLine)) {
        double value = 0;
        bool inRange = true;
        try {
            value = Val(serialLine);
        } catch (const VbError&) {
            // A number too large for Val counts as out of range and is reported, not skipped like
            // a heading.
            inRange = false;
        }
        // Text without a leading number gives 0 and is skipped. Rounding comes first: 0.5 becomes
        // 0 and is skipped, 0.6 becomes 1 and is taken. Written as a negation, the test skips a
        // NaN too.
        if (inRange && !(RoundHalfEven(value) >= 1)) continue;
        if (!inRange || RoundHalfEven(value) > std::numeric_limits<std::int32_t>::max()) {
            problem = AtLine(cursor.Line(), "serial number out of range " + Quoted(serialLine));
            return false;
        }
        const std::int32_t serial = CLng(value);
        // The file does not write the soil type; it follows from the pair's place, so the third
        // pair belongs to soil type 3.
        for (std::int16_t soilType = 1; soilType <= 16; ++soilType) {
            std::string_view slopeField;
            std::string_view interceptField;
            // A block cut by the end keeps the pairs before it.
            if (!cursor.Next(slopeField)) return true;
            // Kept now because reading the intercept may move the cursor to a later line.
            const int slopeLine = cursor.Line();
            // The end is tested before the slope is checked, so a lone last field is dropped as a
            // cut pair even when it is no number.
            if (!cursor.Next(interceptField)) return true;
            const auto slope = FileNumber(slopeField);
            if (!slope) {
                problem = AtLine(slopeLine, "slope is not a number " + Quoted(slopeField));
                return false;
            }
            const auto intercept = FileNumber(interceptField);
            if (!intercept) {
                problem = AtLine(cursor.Line(), "intercept is not a number " + Quoted(interceptField));
                return false;
            }
            equations.push_back({serial, soilType, *slope, *intercept, cursor.Line()});
        }
    }
    return true;
}

bool ParseStandardFactors(const std::vector<std::string>& lines, std::vector<StandardFactor>& factors,
                          std::string& problem) {
    factors.clear();
    problem.clear();
    FieldCursor cursor(lines);
    std::string_view fields[3];
    // The end of the file is accepted here, between triples; inside the loop below it is a
    // problem.
    while (cursor.More()) {
        for (int f = 0; f < 3; ++f) {
            if (!cursor.Next(fields[f])) {
                problem = AtLine(cursor.Line(), "the last soil type, slope and intercept are cut short");
                return false;
            }
            const auto number = FileNumber(fields[f]);
            if (!number) {
                problem = AtLine(cursor.Line(), "not a number " + Quoted(fields[f]));
                return false;
            }
            // Limits the soil type to whole numbers from 1 to 32767, which makes the cast to 16
            // bits exact: 2.5, 0 and 40000 are refused.
            if (f == 0 &&
                (*number < 1 || *number > std::numeric_limits<std::int16_t>::max() || *number != std::floor(*number))) {
                problem = AtLine(cursor.Line(), "soil type must be a whole number from 1 " + Quoted(fields[f]));
                return false;
            }
        }
        // All three fields passed FileNumber above, so these optionals hold a value.
        factors.push_back({static_cast<std::int16_t>(*FileNumber(fields[0])),
                           static_cast<float>(*FileNumber(fields[1])), static_cast<float>(*FileNumber(fields[2]))});
    }
    return true;
}

bool ParseWaterDrumPost(const std::vector<std::string>& lines, WaterDrumReading& reading, std::string& problem) {
    reading = WaterDrumReading{};
    problem.clear();
    if (lines.empty()) {
        problem = "the file has no first line";
        return false;
    }
    FieldArray fields(20);
    int count = 0;
    Parse(lines[0], ',', fields, count);
    // A shorter first line is no error: hasSerial stays false and K stays 0, so the counts are
    // taken from field 3 on.
    if (count >= 6) {
        reading.hasSerial = true;
        reading.serial = NumberOrZero(fields[2]);
        const double k = RoundHalfEven(NumberOrZero(fields[5]));
        // The upper limit also keeps the cast to int and the later K + 3 from overflowing.
        if (k < 0 || k > static_cast<double>(kMaxPostFileLine)) {
            problem = AtLine(1, "the number of keydata items is out of range " + Quoted(fields[5]));
            return false;
        }
        reading.keyItems = static_cast<int>(k);
    }
    // Line 1, then 16 skipped lines: the reading is line 18.
    if (lines.size() < static_cast<std::size_t>(kWaterDrumLines)) return true;
    reading.hasReading = true;
    Parse(lines[kWaterDrumLines - 1], ',', fields, count);
    // With K = 4 and a count of 10, fields 7 to 10 are added up, giving four counts. If the line
    // ends before field K + 3, the count stays 0.
    for (int f = reading.keyItems + 3; f <= count; ++f) {
        reading.sum += NumberOrZero(fields[static_cast<std::size_t>(f)]);
        ++reading.count;
    }
    return true;
}

double WaterDrumCount(const WaterDrumReading& reading) {
    // Avoids a division by zero when no counts were read. Otherwise 21 / 2 = 10.5 gives 10 and 23
    // / 2 = 11.5 gives 12.
    if (reading.count <= 0) return 0;
    return RoundHalfEven(reading.sum / reading.count);
}

bool ReadCalibrationTextLines(std::string_view file, std::vector<std::string>& lines, std::size_t maxBytes,
                              std::size_t maxLine, std::size_t maxLines) {
    lines.clear();
    int number = 0;
    if (!OpenFile(file, number, OpenInput)) return false;
    try {
        std::string line;
        std::size_t bytes = 0;
        // The limit is tested first, so no further line is read once maxLines are held.
        while (lines.size() < maxLines && LineInput(number, line, maxLine)) {
            const int at = static_cast<int>(lines.size()) + 1;
            if (line.find('\0') != std::string::npos) {
                Raise(vberr::PathFileAccess,
                      std::string(file) + " is not a text file (line " + std::to_string(at) + ")");
            }
            // Adds 2 for the line end, whatever the file uses: three lines of 10 characters count
            // as 36 bytes.
            bytes += line.size() + 2;
            if (bytes > maxBytes) {
                Raise(vberr::PathFileAccess, std::string(file) + " is larger than " + std::to_string(maxBytes / 1024) +
                                                 " KB (line " + std::to_string(at) + ")");
            }
            lines.push_back(std::move(line));
        }
    } catch (...) {
        // The file number must be released on this way out too. The lines are emptied so that a
        // caller who catches the error does not find half a file.
        CloseFileNumber(number);
        lines.clear();
        throw;
    }
    CloseFileNumber(number);
    return true;
}

long ImportCalibrationsFile(std::string_view file, const std::function<void(std::string_view)>& status) {
    // Stays -1 unless the commit is reached, which tells a failure from an import that added 0.
    long added = -1;
    try {
        Database db;
        if (OpenCalibrations(CalibrationsDatabaseName(), db)) {
            std::vector<std::string> lines;
            if (ReadCalibrationTextLines(file, lines)) {
                std::vector<CalibrationEquation> equations;
                std::string problem;
                // The whole file is parsed before the writer exists, so a bad field near the end
                // cannot leave the first blocks stored.
                if (!ParseCalFile(lines, equations, problem))
                    Raise(vberr::TypeMismatch, std::string(file) + ": " + problem);
                EquationWriter writer(db);
                // Parsed serials start at 1, so 0 differs from the first one and its status is
                // shown.
                std::int32_t shown = 0;
                for (const CalibrationEquation& e : equations) {
                    if (e.serial != shown) {
                        shown = e.serial;
                        Status(status, "Serial: " + std::to_string(e.serial));
                    }
                    // The parser hands over slopes of 0 or less as well; they are dropped here.
                    if (e.slope > 0) writer.Add(e.serial, e.soilType, e.slope, e.intercept);
                }
                added = writer.Commit();
            }
            Status(status, "");
        }
    } catch (...) {
        Status(status, "");
        ErrorReport("FCalibrationsImportCalibrations");
        added = -1;
    }
    // Runs after a failure too. It drops the cached equations and gives a new stamp, so
    // conversions look their serials up again.
    Calibrations().Initialise();
    return added;
}

long AppendCalibrationsFrom(std::string_view otherFile, const std::function<void(std::string_view)>& status) {
    long added = -1;
    try {
        Database db;
        Database other;
        if (OpenCalibrations(CalibrationsDatabaseName(), db) && OpenCalibrations(std::string(otherFile), other)) {
            struct Row {
                // Filled by position, so this order must match the SELECT below.
                Variant serial, slope, soilType, intercept;
            };
            std::vector<Row> rows;
            {
                // The statement ends with this block, so no read is still open when the writer
                // starts, even if otherFile names the same database.
                db::Statement read(*other,
                                   other->Translate("SELECT Serial, Slope, SoilType, Intercept FROM CALIBRATIONS").sql);
                auto value = [&](int column) { return db::ReadColumn(read.Get(), column, db::DefType::Unknown); };
                while (read.Step()) rows.push_back({value(0), value(1), value(2), value(3)});
            }
            EquationWriter writer(db);
            for (const Row& row : rows) {
                const double serial = NumberOrZero(row.serial);
                const double soilType = NumberOrZero(row.soilType);
                const double slope = NumberOrZero(row.slope);
                // Shown before the tests below, so rows that are passed over appear as well.
                Status(status, "Serial: " + NumberText(serial));
                // Values no equation can hold are passed over with the rest.
                if (RoundHalfEven(serial) < 1 || RoundHalfEven(serial) > std::numeric_limits<std::int32_t>::max())
                    continue;
                // Keeps CInt within 16 bits, just as the test above keeps CLng within 32.
                if (std::fabs(soilType) > std::numeric_limits<std::int16_t>::max()) continue;
                // The negated form also turns away a slope that is NaN.
                if (!(slope > 0) || slope > std::numeric_limits<float>::max()) continue;
                const double intercept = NumberOrZero(row.intercept);
                if (!std::isfinite(intercept) || std::fabs(intercept) > std::numeric_limits<float>::max()) continue;
                writer.Add(CLng(serial), CInt(soilType), slope, intercept);
            }
            added = writer.Commit();
        }
    } catch (...) {
        ErrorReport("FCalibrationsAppendCalibrations");
        added = -1;
    }
    Calibrations().Initialise();
    return added;
}

}  // namespace terva
