#pragma once
// The post file: one header line, N calibration lines and one line per
// access-tube reading. This is the one reader of that layout: which lines
// count, how a counted line is prepared and split, the header's fields, the
// data line's site, date, keydata and counts, the date and time an ID 0 line
// sets, and the posted mark.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/line_parsing.h"

namespace terva {

// The mark a posted file begins with.
inline constexpr char kPostedMark = 'P';
// A file of this many bytes or fewer holds nothing to post.
inline constexpr std::size_t kEmptyPostFileBytes = 2;
// No probe counts beyond this: a larger count is a damaged line.
inline constexpr double kMostProbeCount = 1'000'000;

// The number at the start of a field: blanks skipped, "." as decimal mark,
// reading stopped at the first other character; 0 when there is none.
double PostNumber(std::string_view field);
// A whole number read from a field as the post-file rules read numbers,
// rounded half to even and held within 32 bits.
std::int32_t PostWholeNumber(std::string_view field);

// True when a line is left out wherever it stands: it names MODEL, CAL or ID
// (any case) or is shorter than 3 characters.
bool IsSkippedPostLine(std::string_view line);

// The lines of a post file, a cursor, and the current counted line split
// into fields (numbered from 1; missing fields read as "").
class PostFileLines {
public:
    // A file bigger than this is no logger dump.
    static constexpr std::size_t kMaxFileBytes = std::size_t{256} << 20;
    // A probe's line is a few hundred bytes; one far longer is no post line.
    static constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;
    // ParseLine counts fields in 16 bits.
    static constexpr int kMaxFields = 32767;

    enum class LoadResult { Ok, Missing, Empty, Refused };

    // Reads the whole file. Lines end at CR LF; a file with no CR LF but LF
    // alone is cut at LF, and one with neither but CR alone at CR, so a file
    // written on another system still reads line by line. A file that cannot be posted as it is (too large, a
    // line too long, no plain file, unreadable) is Refused, with Why()
    // naming the file (and line) and the reason.
    LoadResult Load(const std::string& path);
    const std::string& Why() const { return why_; }
    // The same from bytes already read.
    void SetText(std::string_view bytes);

    // Makes the next counted line current: double quotes removed, with
    // stripLineNumbers the text up to the first comma dropped, with
    // reformatDate the CPN layout rewritten; false at the end of the file.
    // A line of more fields than a line can hold raises an overflow that
    // names the file and line (not the line's text).
    bool GetNextLine(bool stripLineNumbers, bool reformatDate);
    // The most fields of any counted line after the current one, each
    // prepared as GetNextLine prepares it (reformatDate as it would be then).
    int MostFieldsAfter(bool stripLineNumbers, bool reformatDate) const;
    // The current line's number in the file (from 1), and where it is, as
    // messages name it: "file, line n".
    std::size_t LineNumber() const { return next_; }
    std::string Where() const;
    // A rewritten copy is posted in place of the user's file: messages name
    // the user's file, and each line by the number it has there (origins[i]
    // is the user's line of the copy's line i + 1; a line past them keeps
    // its own number).
    void ShowAs(std::string userPath, std::vector<std::size_t> origins);

    const std::string& Line() const { return line_; }
    int FieldCount() const { return fieldCount_; }
    // Field i (from 1) of the current line; "" beyond the last.
    const std::string& Field(int i) const;
    double Number(int i) const;
    std::int32_t Whole(int i) const { return PostWholeNumber(Field(i)); }

    const std::vector<std::string>& AllLines() const { return lines_; }
    // The file begins with the posted mark.
    bool MarkedPosted() const;
    std::size_t NextIndex() const { return next_; }

private:
    std::vector<std::string> lines_;
    std::string path_;
    std::string shownPath_;
    std::vector<std::size_t> origins_;
    std::string why_;
    std::size_t next_ = 0;
    std::string line_;
    FieldArray fields_;
    int fieldCount_ = 0;
};

// The fields of a prepared line as ParseLine will split it.
int PostFieldCount(std::string_view line);

// The header line's fields.
struct PostHeader {
    std::string line;
    // Field 1 as it stands, the posted mark's place included.
    std::string model;
    // Field 1 without the mark's place and the blanks around it: the probe
    // the file names, the same before and after posting.
    std::string gauge;
    // The file begins with the posted mark.
    bool posted = false;
    std::string units;
    std::int32_t serialNumber = 0;
    std::int32_t standardCount = 0;
    std::int16_t numKeys = 0;    // K
    std::int16_t numDepths = 0;  // D
    std::int16_t readingType = 1;
    // K and D as the file gives them, before they are held within 0 to 32767.
    std::int32_t givenKeys = 0;
    std::int32_t givenDepths = 0;
};

// Reads the header from the current line of the file.
PostHeader ReadPostHeader(const PostFileLines& file);
// Why the header's counts cannot be posted ("" when they can): a count below
// 0 or beyond 32767, or more fields than the most a data line holds (a file
// of no data lines posts nothing, whatever it says).
std::string PostHeaderCountProblem(const PostHeader& header, int mostDataFields);
// Why the current line's site number (field 1) cannot be a site ("" when it
// can): a number beyond the range a site number is stored in, or none a
// number can be (1e400, nan, inf).
std::string PostSiteFieldProblem(const PostFileLines& file);
// Why the current line is no post file's header ("" when it is one): bytes
// of no text, fewer than its six fields, or a serial number, standard count
// or count of keydata items or readings that is no number.
std::string PostHeaderProblem(const PostFileLines& file);
// Why a data line after the current one cannot be posted ("" when every one
// can), naming its line and field: a value of its keydata or readings that
// is no finite number (1e400, nan, inf), a count above kMostProbeCount, a
// control character other than tab, CR and LF (a NUL among them), or a date
// outside the calendar. Also when there is no data line at all.
std::string PostDataProblem(const PostFileLines& file, const PostHeader& header, bool stripLineNumbers,
                            bool reformatDate);
// The model a header's field 1 names: the field without the place of the
// posted mark, its first character when that is a blank or the mark. A field
// that begins with anything else has no such place (a logger's own "03"):
// the mark goes before it, so the whole field is the model, marked or not.
std::string_view PostModelName(std::string_view field);
// The reading type a model field names: a column type named by its model
// (PostModelName, trailing blanks dropped), else 1 when it holds "03", else
// 13. A file reads as the same type before and after it is marked.
std::int16_t PostReadingType(std::string_view model);

// What one data line carries.
struct PostDataLine {
    std::int32_t site = 0;
    // Keydata items 1..K and counts 1..D (element 0 unused); a count of 0
    // is no reading.
    std::vector<double> keys;
    std::vector<double> counts;
};

// How data lines are read during one run: the counts from the header, the
// options read for each line, and the tube counter.
struct ProbeLineRules {
    std::int16_t numKeys = 0;
    std::int16_t numDepths = 0;
    bool ibis = false;
    bool averaging = true;
    bool tubeAtK1 = false;
};

class ProbeLineReader {
public:
    // Interprets the current data line. The date keeps its value when the
    // line has none of its own; the type is the column's type, changed to a
    // tube type when every line is a column of its own.
    void Read(const PostFileLines& file, const ProbeLineRules& rules, PostDataLine& out, double& date,
              std::int16_t& type);
    // After an ID 0 line the tubes are counted afresh.
    void ResetTubes() { tubeCounter_ = 0; }
    int TubeCounter() const { return tubeCounter_; }

private:
    int tubeCounter_ = 0;
};

// The date a data line's date field gives: a date text, else a day number
// (since 1 Mar 1980 below 10000, a date value from 10000 on); keeps the
// given date for a number of 16 or less.
double PostLineDate(std::string_view field, double previous);

// The post date an ID 0 line sets: K1 day*100+month of the current year
// (IBIS: DMMY in the current decade), K2 hours*100+minutes; the default time
// where the line gives none. standardCount takes the IBIS standard count.
// badTime is set when K1 gave no date and K2's time does not read.
struct Id0Result {
    double postDate = 0;
    bool badTime = false;
};
Id0Result Id0PostDate(std::string_view line, int numKeys, bool ibis, double postDate, double defaultTime, double now,
                      std::int32_t& standardCount);

// The bytes of a file once marked: the mark over the first byte where the
// file then reads as it did (a leading blank, the place this system's
// writers keep for it), else before the first byte (a logger's "03" stays
// "03", not "P3"), a byte-order mark dropped; the bytes as they are when the
// file begins with the mark; nullopt when the file reads otherwise either
// way (a header split at blanks that begins with two).
std::optional<std::string> PostFileMarked(std::string_view bytes);
// Marks a file as posted with PostFileMarked's bytes: over the first byte in
// place, or, a byte longer, by replacing the file unless it changed while
// it was read. False (and nothing written) when the file is missing, holds
// 2 bytes or fewer, is no plain file (a link is never written through) or
// has no place for the mark; why then tells the reason beyond missing or
// empty.
bool MarkPostFilePosted(const std::string& path, std::string* why = nullptr);
// Why nothing is posted from the path ("" when it may be): a link stands at
// its name, and the mark would be written through it.
std::string PostFileLinkProblem(const std::string& path);

}  // namespace terva
