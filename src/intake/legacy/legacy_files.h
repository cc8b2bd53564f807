#pragma once
// The older DOS product's files: the text blocks of its farms and sites
// files, its binary readings records, the names it builds from them and the
// conversions of its values.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/vb/variant.h"

namespace terva::legacy {

// Lines per block: the first block of either file is a header.
inline constexpr int kFarmBlockLines = 11;
inline constexpr int kSiteBlockLines = 33;

// Readings files: records of 43 little-endian single-precision numbers.
inline constexpr std::size_t kRecordBytes = 172;
inline constexpr int kRecordValues = 43;
inline constexpr long kFewestRecords = 6;
// Day 0 of the older product, 1 March 1980, as a day serial.
inline constexpr double kDayZero = 29281.0;
// No readings file of the older product comes near this (about 390,000
// records); a bigger one is refused rather than read into memory.
inline constexpr std::size_t kMaxReadingsFileBytes = 64u * 1024u * 1024u;
// Farms and sites files are a few kilobytes; anything past this is no such file.
inline constexpr std::size_t kMaxTextFileBytes = 16u * 1024u * 1024u;

// Elements 1 to 43 of one record.
using Record = std::array<float, kRecordValues + 1>;

// The number of records of a file: its length / 172, a half to the even
// neighbour, so a tail of more than half a record counts as one.
long RecordCount(std::size_t bytes);
// Record n (from 0) of the bytes; bytes past the end read as zeros.
Record DecodeRecord(std::span<const unsigned char> bytes, long n);

// The written TYPE of an older record type; false when the record is not
// imported.
bool MapRecordType(long olderType, long& written);
// -30000 or less is the older product's missing value.
Variant MissingToNull(float value);

// The number a text starts with, blanks skipped; Null for an empty text or a
// number below -30000.
Variant MyVal2(std::string_view text);
// A day count from 1 March 1980 as a date; Null for an empty text or a
// negative count.
Variant MyValDate(std::string_view text);
// The root zones as stored, or the default when they are not three parts.
std::string FixRootZones(std::string_view text);

// A name of the older product completed from the folder of its settings
// file: no folder takes that folder, a relative one goes below it, no drive
// takes its drive.
std::string AssembleFullFileName(std::string_view name, std::string_view settingsFile);
// The farm's sites file: prefix + short name + "ALL.STS", completed.
std::string SitesFileName(std::string_view prefix, std::string_view farmShort, std::string_view settingsFile);
// A site's readings file: prefix + short name + site line + "." + extension.
std::string ReadingsFileName(std::string_view prefix, std::string_view farmShort, std::string_view siteLine,
                             std::string_view extension, std::string_view settingsFile);
// Season number + the sites file's name less its last three characters +
// the site line without leading blanks, each "&" made "_".
std::string ReadingsTableName(std::string_view seasonNumber, std::string_view sitesFile, std::string_view siteLine);
// Farm × 100 (FFSS) or × 1000 (FSSS) + the site line's number.
double SiteNumber(double farmNumber, std::string_view siteLine, bool fsss);

// Table names from the older files and the editable box reach SQL only as
// quoted identifiers, and only when they are letters, digits and "_" (at
// most 64). "" when the name is one; otherwise why not.
std::string TableNameProblem(std::string_view name);

}  // namespace terva::legacy
