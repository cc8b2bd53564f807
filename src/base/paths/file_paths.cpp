#include "base/paths/file_paths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/kernel/current_season.h"
#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/paths/path_resolver.h"
#include "base/paths/program_folders.h"
#include "base/text/case_text.h"
#include "base/text/split_text.h"
#include "base/vb/application.h"

namespace terva {

namespace fs = std::filesystem;

namespace {

bool IsSep(char c) { return c == '\\' || c == '/'; }

// Equal ignoring ASCII letter case, with "\" and "/" taken as one.
bool SamePathChar(char a, char b) { return (IsSep(a) && IsSep(b)) || LowerAscii(a) == LowerAscii(b); }

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// "\\" of a network path, with either separator.
bool HasDoubleSeparator(std::string_view text) {
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (IsSep(text[i - 1]) && IsSep(text[i])) return true;
    }
    return false;
}

bool BeginsWithDrive(std::string_view text) {
    return text.size() >= 2 && text[1] == ':' &&
           ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
}

// The separator to add to a folder text: its own Windows style when it shows
// one, else the native one.
char SeparatorFor(std::string_view folder) {
    if (Contains(folder, "/")) return '/';
    return (Contains(folder, "\\") || BeginsWithDrive(folder)) ? '\\' : '/';
}

std::size_t LastSeparator(std::string_view text) { return text.find_last_of("\\/"); }

// Where the last component begins.
std::size_t NameStart(std::string_view text) {
    const std::size_t sep = LastSeparator(text);
    return sep == std::string_view::npos ? 0 : sep + 1;
}

// The "." that starts the extension: the last one in the last component.
std::size_t ExtensionDot(std::string_view text) {
    const std::size_t dot = text.rfind('.');
    if (dot == std::string_view::npos || dot < NameStart(text)) return std::string_view::npos;
    return dot;
}

// The extension dot when it is not the first character of the name, so that
// ".profile" has none.
std::size_t ExtensionDotAfterName(std::string_view text) {
    const std::size_t dot = ExtensionDot(text);
    if (dot == std::string_view::npos || dot == NameStart(text)) return std::string_view::npos;
    return dot;
}

bool BeginsWithPath(std::string_view path, std::string_view prefix) {
    return path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin(), SamePathChar);
}

bool SameComponent(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SamePathChar);
}

// The components between separators; an empty text has none.
std::vector<std::string> SplitComponents(std::string_view text) {
    if (text.empty()) return {};
    return Split(ToForwardSlashes(text), '/');
}

std::string Replaced(std::string_view text, char from, char to) {
    std::string out(text);
    std::replace(out.begin(), out.end(), from, to);
    return out;
}

bool IsFolder(std::string_view path) {
    std::error_code ec;
    return fs::is_directory(fs::path(NativePath(path)), ec) && !ec;
}

// Creates one folder whose parent exists, or raises the error the old
// runtime's MkDir gave.
void MakeFolder(std::string_view path) {
    // A drive or a network share is not there to create anything on; without
    // this the name would land in the working folder or, for "\\srv\share",
    // below the root.
    if (HasWindowsRoot(path)) Raise(vberr::PathNotFound);
    std::error_code ec;
    fs::create_directory(fs::path(NativePath(path)), ec);
    if (!ec) return;
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) Raise(vberr::PathNotFound);
    Raise(vberr::PathFileAccess);
}

// Makes sure a folder stands at the path: creates it when nothing does, and
// fails when a file is in the way.
void EnsureFolder(std::string_view path) {
    if (!PathExists(path)) {
        MakeFolder(path);
    } else if (!IsFolder(path)) {
        Raise(vberr::PathFileAccess);
    }
}

}  // namespace

std::string FullPath(std::string_view as_Name, std::string_view as_Base) {
    if (as_Name.empty()) return {};
    if (Contains(as_Name, ":") || Contains(as_Name, "..") || HasDoubleSeparator(as_Name) || as_Name.front() == '/') {
        return std::string(as_Name);
    }
    std::string out(as_Base);
    if (out.empty() || !IsSep(out.back())) out += SeparatorFor(as_Base);
    out += as_Name;
    // A name stored on Windows ("Seasons\S2021.MDB") under a folder of this
    // system: the path that opens here, in whatever letter case it was stored.
    if (out.front() == '/' && Contains(as_Name, "\\")) return NativePath(out);
    return out;
}

std::string RelativePath(std::string_view as_Path, std::string_view as_Base) {
    std::string base(as_Base);
    if (base.empty() || !IsSep(base.back())) base += SeparatorFor(as_Base);
    if (as_Path.size() <= base.size()) return std::string(as_Path);
    if (BeginsWithPath(as_Path, base)) return std::string(as_Path.substr(base.size()));
    return std::string(as_Path);
}

std::string AppFullPath(std::string_view as_Name) { return FullPath(as_Name, App().Path()); }
std::string AppRelativePath(std::string_view as_Path) { return RelativePath(as_Path, App().Path()); }
std::string SharedFullPath(std::string_view as_Name) { return FullPath(as_Name, SharedFolder()); }
std::string SharedRelativePath(std::string_view as_Path) { return RelativePath(as_Path, SharedFolder()); }
std::string ReportsFullPath(std::string_view as_Name) { return FullPath(as_Name, ReportsFolder()); }
std::string ReportsRelativePath(std::string_view as_Path) { return RelativePath(as_Path, ReportsFolder()); }
std::string DataFullPath(std::string_view as_Name) { return FullPath(as_Name, DataFolder()); }
std::string DataRelativePath(std::string_view as_Path) { return RelativePath(as_Path, DataFolder()); }
std::string SeasonFullPath(std::string_view as_Name) { return FullPath(as_Name, SeasonFolder()); }
std::string SeasonRelativePath(std::string_view as_Path) { return RelativePath(as_Path, SeasonFolder()); }

std::string MakeAppRelative(std::string& as_Path) {
    as_Path = AppRelativePath(as_Path);
    return as_Path;
}

std::string SeasonFolderName(std::string_view seasonNumber) {
    std::string season(seasonNumber);
    std::replace_if(
        season.begin(), season.end(), [](char c) { return c == ' ' || c == ':' || IsSep(c); }, '_');
    return season;
}

std::string SeasonFolder() {
    return WithTrailingSlash(DataFolder()) + SeasonFolderName(CurrentSeason().GetFieldS("SeasonNumber"));
}

std::string FolderByKind(int ai_Kind) {
    switch (ai_Kind) {
        case FolderShared: return SharedFolder();
        case FolderReports: return ReportsFolder();
        case FolderSeason: return SeasonFolder();
        case FolderData: return DataFolder();
        default: return WithoutTrailingSlash(App().Path());
    }
}

bool IsFullPath(std::string_view as_Path) {
    if (as_Path.empty()) return false;
    return Contains(as_Path, ":") || as_Path.front() == '/' || HasDoubleSeparator(as_Path);
}

bool IsAbsolutePath(std::string_view as_Path) {
    if (as_Path.empty()) return false;
    if (Contains(as_Path, ":") || as_Path.front() == '/') return true;
    if (Contains(as_Path, "..")) return false;
    return HasDoubleSeparator(as_Path);
}

std::string WithTrailingSlash(std::string_view as_Folder) {
    std::string out(as_Folder);
    if (out.empty() || IsSep(out.back())) return out;
    out += SeparatorFor(as_Folder);
    return out;
}

std::string WithoutTrailingSlash(std::string_view as_Folder) {
    const std::size_t n = as_Folder.size();
    if (n <= 1 || !IsSep(as_Folder.back()) || as_Folder[n - 2] == ':') return std::string(as_Folder);
    return std::string(as_Folder.substr(0, n - 1));
}

std::string WithLeadingSlash(std::string_view as_Path) {
    if (!as_Path.empty() && as_Path.front() == '/') return std::string(as_Path);
    return "/" + std::string(as_Path);
}

std::string ToForwardSlashes(std::string_view as_Text) { return Replaced(as_Text, '\\', '/'); }

std::string ToBackslashes(std::string_view as_Text) { return Replaced(as_Text, '/', '\\'); }

std::string WebPath(std::string_view as_Folder) { return ToForwardSlashes(WithTrailingSlash(as_Folder)); }

std::string WithHttpPrefix(std::string_view as_Address) {
    const std::string folded = LowerAscii(as_Address);
    if (Contains(folded, "http")) return std::string(as_Address);
    return "http://" + std::string(as_Address);
}

std::string RelativeFileReference(std::string_view as_File, std::string_view as_Folder) {
    for (;;) {
        try {
            const char sep = SeparatorFor(as_Folder);
            std::string file(as_File);
            std::string folder(as_Folder);
            // A file text with no extension names a folder; a folder text
            // with one names a file, whose own folder is meant.
            if (ExtensionDot(file) == std::string::npos) file = WithoutTrailingSlash(file);
            if (ExtensionDot(folder) != std::string::npos) {
                const std::size_t last = LastSeparator(folder);
                if (last != std::string::npos) folder.resize(last);
            }
            folder = WithoutTrailingSlash(folder);

            const std::vector<std::string> fileParts = SplitComponents(file);
            const std::vector<std::string> folderParts = SplitComponents(folder);
            std::size_t common = 0;
            while (common < fileParts.size() && common < folderParts.size() &&
                   SameComponent(fileParts[common], folderParts[common])) {
                ++common;
            }
            std::string result;
            for (std::size_t i = common; i < folderParts.size(); ++i) {
                result += "..";
                result += sep;
            }
            for (std::size_t i = common; i < fileParts.size(); ++i) {
                if (i > common) result += sep;
                result += fileParts[i];
            }
            return result;
        } catch (...) {
            if (!FileStuffErrorReport("RelativeFileReference:file=" + std::string(as_File) +
                                      ":folder=" + std::string(as_Folder))) {
                return {};
            }
        }
    }
}

bool PathExists(std::string_view as_Path) {
    if (as_Path.empty() || HasWindowsRoot(as_Path)) return false;
    try {
        std::error_code ec;
        const bool exists = fs::exists(fs::path(NativePath(as_Path)), ec);
        return exists && !ec;
    } catch (...) {
        return false;
    }
}

bool CreateDirectoryIfNotExist(std::string_view as_Path) {
    for (;;) {
        try {
            EnsureFolder(as_Path);
            return true;
        } catch (...) {
            if (!FileStuffErrorReport("CreateDirectoryIfNotExist():directory=" + std::string(as_Path))) return false;
        }
    }
}

bool CreateLocalDirectoriesIfNotExist(std::string_view as_Path) {
    for (;;) {
        try {
            const char sep = SeparatorFor(as_Path);
            const std::vector<std::string> parts = SplitComponents(as_Path);
            if (parts.empty()) return true;
            // The start is taken as given: a network server ("\\srv"), a
            // drive, the root of a path beginning with "/" (an empty first
            // component), or the first folder of a relative path.
            std::string built;
            std::size_t next = 1;
            if (as_Path.size() >= 2 && as_Path[0] == '\\' && as_Path[1] == '\\' && parts.size() >= 3) {
                built = "\\\\" + parts[2];
                next = 3;
            } else {
                built = parts[0];
            }
            for (std::size_t i = next; i < parts.size(); ++i) {
                built += sep;
                built += parts[i];
                EnsureFolder(built);
            }
            return true;
        } catch (...) {
            if (!FileStuffErrorReport("CreateLocalDirectoriesIfNotExist():path=" + std::string(as_Path))) return false;
        }
    }
}

void SplitFileName(std::string_view as_FullName, std::string& as_Drive, std::string& as_Folder, std::string& as_Name,
                   std::string& as_Extension) {
    std::string_view rest = as_FullName;
    const std::size_t colon = rest.find(':');
    as_Drive = colon == std::string_view::npos ? std::string() : std::string(rest.substr(0, colon + 1));
    if (colon != std::string_view::npos) rest.remove_prefix(colon + 1);

    const std::size_t dot = ExtensionDot(rest);
    as_Extension = dot == std::string_view::npos ? std::string() : std::string(rest.substr(dot + 1));
    if (dot != std::string_view::npos) rest = rest.substr(0, dot);

    const std::size_t start = NameStart(rest);
    as_Folder = std::string(rest.substr(0, start));
    as_Name = std::string(rest.substr(start));
}

std::string DriveAndFolder(std::string_view as_FullName) {
    std::string drive, folder, name, extension;
    SplitFileName(as_FullName, drive, folder, name, extension);
    return drive + folder;
}

std::string FolderOfPath(std::string_view as_Path) {
    const std::size_t sep = LastSeparator(as_Path);
    return sep == std::string_view::npos ? std::string() : std::string(as_Path.substr(0, sep));
}

std::string FileNameOfPath(std::string_view as_Path) { return std::string(as_Path.substr(NameStart(as_Path))); }

std::string SplitPath(std::string_view as_Path, std::string& as_Folder) {
    const std::size_t start = NameStart(as_Path);
    as_Folder = std::string(as_Path.substr(0, start));
    return std::string(as_Path.substr(start));
}

std::string FileNameWithoutExtension(std::string_view as_Name) {
    const std::size_t dot = ExtensionDotAfterName(as_Name);
    return std::string(dot == std::string_view::npos ? as_Name : as_Name.substr(0, dot));
}

std::string FileExtensionUpper(std::string_view as_Name) {
    const std::size_t dot = ExtensionDotAfterName(as_Name);
    if (dot == std::string_view::npos || dot + 1 == as_Name.size()) return {};
    std::string extension(as_Name.substr(dot + 1));
    UpperAsciiInPlace(extension);
    return extension;
}

std::string ChangeExtension(std::string_view as_Name, std::string_view as_Extension) {
    return FileNameWithoutExtension(as_Name) + "." + std::string(as_Extension);
}

std::string AddFileNameSuffix(std::string_view as_Name, std::string_view as_Suffix) {
    return FileNameWithoutExtension(as_Name) + "_" + std::string(as_Suffix) + "." + FileExtensionUpper(as_Name);
}

bool FileStuffErrorReport(std::string_view as_Procedure) {
    return ErrorReport("File:" + std::string(as_Procedure), true, true);
}

void FileStuffTrace(std::string_view as_Text, int ai_LineType, int ai_Section) {
    DebugTrace(as_Text);
    ProcedureTraceL(ai_Section, "MFileStuff", ai_LineType, as_Text);
}

}  // namespace terva
