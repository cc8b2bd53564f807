#pragma once
// Where post files live and what they are called: the current post-file
// folder inside the folder for all post files, the lists of folders and post
// files, the names of new post files and of the files the rewrites write.
#include <functional>
#include <string>
#include <string_view>

namespace terva {

class IListControl;

// The current post-file folder: the folder list's text when it is a full
// path, else that text below the folder for all post files.
std::string PostFileFolder(std::string_view allPostFilesFolder, std::string_view currentFolderText);
// The post file chosen in the post-file list, in that folder.
std::string PostFilePath(std::string_view folder, std::string_view postFileText);
// The rewrites' output file box resolved against the folder, and the box
// text for a path (cut to the part inside the folder).
std::string OutputFilePath(std::string_view outputText, std::string_view folder);
std::string OutputFileText(std::string_view path, std::string_view folder);

// A new post file's full path: the date and time in the naming format,
// upper-cased, then the extension; when that exists, a letter A to Y before
// the extension. The date and time are read afresh for each candidate. When
// every candidate exists the answer is "" and the user is told, so no caller
// writes over a file of readings.
std::string NextFileName(std::string_view folder, std::string_view format, std::string_view extension,
                         const std::function<double()>& now);

// The name the window shows for the naming format while names are
// generated: today's date (no time) in the format, then ".pst", as typed.
std::string GeneratedFileName(std::string_view format, double today);

// The path beside the input with the given three-letter extension; when that
// is the input itself, the third letter moves on (Y to A, Z never used);
// "TEMP.~~~" when it comes round.
std::string SiblingFileName(std::string_view input, std::string_view extension);

// Fills the folder list with the folder for all post files and its
// sub-folders, newest first, and selects the stored folder by text.
void LoadPostFolders(IListControl& folders, std::string_view allPostFilesFolder, std::string_view currentFolder);
// Refills the post-file list with the folder's "*.p*" files, newest first,
// and selects the newest; answers the number listed.
int RefreshPostFilesDropdown(IListControl& postFiles, std::string_view folder);

}  // namespace terva
