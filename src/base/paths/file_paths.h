#pragma once
// Folders, paths and file names. Stored file names are relative to one of five
// base folders (program, shared, reports, data, season), read afresh at every
// call; these routines turn a stored name into a full path and back, and split
// and join names.
//
// Stored names were written on Windows ("\", drive letters, any letter case);
// this program runs on Linux, where the program folder is a home such as
// "/home/u/.local/share/terva/". So:
// - Wherever a name is split or tested for a separator, "\" and "/" both count
//   (a doubled separator is any two of them in a row). WithLeadingSlash, a
//   web-path routine, only knows "/".
// - A text that begins with "/" is a full path: IsFullPath and IsAbsolutePath
//   answer true and FullPath returns it unchanged.
// - Where a routine adds a separator it follows the folder it adds to: "\"
//   when that text holds "\" or begins with a drive ("C:") and holds no "/";
//   otherwise "/". So C:\Data and x.mdb give C:\Data\x.mdb, while a Linux
//   folder gets "/" (and an empty base gives "/x.mdb").
// - Comparisons of path texts ignore ASCII letter case and take "\" and "/"
//   as equal.
// - The extension of a name is searched for in its last component only, so a
//   "." in a folder name (".local") never cuts the path; the same holds where
//   RelativeFileReference tells a file from a folder by its ".".
// - A drive ("C:") or a network share ("\\server") cannot exist here:
//   PathExists answers false for it and nothing is created on it.
// - The routines that touch the disk open names through NativePath, which
//   turns separators and finds the real letter case of each component.
#include <string>
#include <string_view>

namespace terva {

// Resolution against a base folder.
std::string FullPath(std::string_view as_Name, std::string_view as_Base);
std::string RelativePath(std::string_view as_Path, std::string_view as_Base);

std::string AppFullPath(std::string_view as_Name);
std::string AppRelativePath(std::string_view as_Path);
std::string SharedFullPath(std::string_view as_Name);
std::string SharedRelativePath(std::string_view as_Path);
std::string ReportsFullPath(std::string_view as_Name);
std::string ReportsRelativePath(std::string_view as_Path);
std::string DataFullPath(std::string_view as_Name);
std::string DataRelativePath(std::string_view as_Path);
std::string SeasonFullPath(std::string_view as_Name);
std::string SeasonRelativePath(std::string_view as_Path);

// Replaces the path with its program-relative form and returns it.
std::string MakeAppRelative(std::string& as_Path);

// The data folder and the current season's "SeasonNumber", with blanks,
// separators and ":" made "_". Not created here.
std::string SeasonFolder();
// The last part of SeasonFolder() for a season number.
std::string SeasonFolderName(std::string_view seasonNumber);

// Folder kinds: 0 shared, 1 reports, 2 program folder (no trailing separator),
// 3 season, 4 data; any other value is the program folder.
enum FolderKind : int { FolderShared = 0, FolderReports = 1, FolderProgram = 2, FolderSeason = 3, FolderData = 4 };
std::string FolderByKind(int ai_Kind);

// Tests.
bool IsFullPath(std::string_view as_Path);
bool IsAbsolutePath(std::string_view as_Path);

// Separators.
std::string WithTrailingSlash(std::string_view as_Folder);
std::string WithoutTrailingSlash(std::string_view as_Folder);
std::string WithLeadingSlash(std::string_view as_Path);
std::string ToForwardSlashes(std::string_view as_Text);
std::string ToBackslashes(std::string_view as_Text);
// A folder in web form, ending in "/" (empty stays empty).
std::string WebPath(std::string_view as_Folder);
std::string WithHttpPrefix(std::string_view as_Address);

// The path of a file or folder relative to a folder, with ".." steps where the
// file lies outside. A file text whose name has no "." is a folder; a folder
// text whose name has one is a file, and its folder is used. The steps use
// the folder text's separator. Empty on failure, after a report.
std::string RelativeFileReference(std::string_view as_File, std::string_view as_Folder);

// Folders on disk.
bool PathExists(std::string_view as_Path);
// Creates one folder whose parent exists; true when the folder exists
// afterwards. Failures are reported and give false.
bool CreateDirectoryIfNotExist(std::string_view as_Path);
// Creates every missing folder along the path. The first component of a
// relative path, a drive or a network server is taken as given; a path that
// begins with "/" starts at the root. Failures are reported and give false.
bool CreateLocalDirectoriesIfNotExist(std::string_view as_Path);

// File names.
void SplitFileName(std::string_view as_FullName, std::string& as_Drive, std::string& as_Folder, std::string& as_Name,
                   std::string& as_Extension);
std::string DriveAndFolder(std::string_view as_FullName);
std::string FolderOfPath(std::string_view as_Path);
std::string FileNameOfPath(std::string_view as_Path);
// Returns the name and sets the folder (up to and including the last separator).
std::string SplitPath(std::string_view as_Path, std::string& as_Folder);
std::string FileNameWithoutExtension(std::string_view as_Name);
std::string FileExtensionUpper(std::string_view as_Name);
std::string ChangeExtension(std::string_view as_Name, std::string_view as_Extension);
std::string AddFileNameSuffix(std::string_view as_Name, std::string_view as_Suffix);

// The module's error and trace routines.
bool FileStuffErrorReport(std::string_view as_Procedure);
void FileStuffTrace(std::string_view as_Text, int ai_LineType, int ai_Section = 0);

}  // namespace terva
