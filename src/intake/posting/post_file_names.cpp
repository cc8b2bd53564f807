/*
 * Works out where post files lie and what new ones are called, and fills the two lists they are
 * chosen from. The folder functions join a text to a base folder, and their results feed the
 * naming function and the list refill. A new name is tested against the disk, while a sibling name
 * is only compared with its input. Apart from the lists passed in, no state is kept between calls.
 */
#include "intake/posting/post_file_names.h"

#include <filesystem>

#include "base/kernel/errors.h"
#include "base/kernel/message_box.h"
#include "base/paths/file_paths.h"
#include "base/paths/path_resolver.h"
#include "base/text/case_text.h"
#include "base/vb/date_words.h"
#include "base/vb/vb_format.h"
#include "base/vb/vb_number.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/list_routines.h"
#include "runtime/files/file_lists.h"

namespace terva {
namespace {

// Newest first, by file date and time.
constexpr int kNewestFirst = 3;

// A folder of the same name, a file starting with a dot and a path that cannot be examined all
// count as absent. The error code keeps is_regular_file from throwing.
bool OrdinaryFileExists(const std::string& path) {
    std::error_code error;
    const std::filesystem::path native(NativePath(path));
    return std::filesystem::is_regular_file(native, error) && !native.filename().string().starts_with(".");
}

}  // namespace

std::string PostFileFolder(std::string_view allPostFilesFolder, std::string_view currentFolderText) {
    if (IsFullPath(currentFolderText)) return std::string(currentFolderText);
    return WithTrailingSlash(allPostFilesFolder) + std::string(currentFolderText);
}

std::string PostFilePath(std::string_view folder, std::string_view postFileText) {
    return WithTrailingSlash(folder) + std::string(postFileText);
}

std::string OutputFilePath(std::string_view outputText, std::string_view folder) {
    return FullPath(outputText, folder);
}

std::string OutputFileText(std::string_view path, std::string_view folder) { return RelativePath(path, folder); }

std::string NextFileName(std::string_view folder, std::string_view format, std::string_view extension,
                         const std::function<double()>& now) {
    std::string name;
    try {
        const std::string base = WithTrailingSlash(folder);
        name = base + UpperAscii(FormatDateTimeInEnglish(now(), format) + "." + std::string(extension));
        // Each pass tests the name built by the pass before, so the first one tests the name
        // without a letter. The last pass builds the Y name, which only the test after the loop
        // checks: 26 candidates in all.
        for (char letter = 'A'; letter < 'Z'; ++letter) {
            if (!OrdinaryFileExists(name)) return name;
            name = base + UpperAscii(FormatDateTimeInEnglish(now(), format) + letter + "." + std::string(extension));
        }
        if (!OrdinaryFileExists(name)) return name;
        ShowAndTrace("No free post file name: " + name + " and the names before it exist", true, true);
        return {};
    } catch (...) {
        ErrorReport("FPostReadings:NextFileName:" + name);
        return {};
    }
}

std::string GeneratedFileName(std::string_view format, double today) {
    // Int drops the time of day: 45000.75 is formatted as 45000.
    return FormatDateTimeInEnglish(Int(today), format) + ".pst";
}

std::string SiblingFileName(std::string_view input, std::string_view extension) {
    std::string ext(extension);
    // The loop below changes ext[2], so a shorter extension is padded first: "PS" becomes "PSA".
    if (ext.size() < 3) ext.resize(3, 'A');
    const std::string stem = FileNameWithoutExtension(input);
    const char start = ext[2];
    char c = start;
    std::string name = stem + "." + ext;
    while (EqualNoCase(name, input)) {
        // With the extension PSA and an input that already ends in .PSA, the name becomes .PSB.
        c = c >= 'Y' ? 'A' : static_cast<char>(c + 1);
        if (c == start) return "TEMP.~~~";
        ext[2] = c;
        name = stem + "." + ext;
    }
    return name;
}

void LoadPostFolders(IListControl& folders, std::string_view allPostFilesFolder, std::string_view currentFolder) {
    LoadControlWithFolders(folders, allPostFilesFolder, kNewestFirst, "*.*", true);
    Set_TextValue(folders, currentFolder);
}

int RefreshPostFilesDropdown(IListControl& postFiles, std::string_view folder) {
    LoadComboWithFilesSorted(postFiles, "*.p*", folder, kNewestFirst);
    // An empty list has no row 0 to select.
    if (postFiles.ListCount() > 0) postFiles.SetListIndex(0);
    return postFiles.ListCount();
}

}  // namespace terva
