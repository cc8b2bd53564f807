#pragma once
// An ID mapping file: maps the numeric IDs of an outside measuring device to
// the program's site numbers. A conversion run opens it, looks up every
// device ID (adding the unknown ones with the placeholder "999999"), then
// asks whether placeholders are present, which writes the file back so that
// the user can fill them in.
//
// The file is written through a temporary file that replaces it only when
// complete; a file that exists but could not be read is never written over.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace terva {

class CLookupSimple {
public:
    struct Entry {
        std::string external;
        std::string own;
        std::string comment;
    };

    // Saves the file when needed; true (with a message) when entries still
    // carry the placeholder.
    bool InvalidValuesPresent();
    // The own ID of a device ID; an unknown ID is added with the placeholder.
    void DoLookup(std::int32_t externalId, std::int32_t& ourId);
    // Reads the mapping file, or creates it with the header line alone.
    bool InitialiseLookup(std::string_view file, std::string_view header, int sortBy);

    const std::string& File() const { return file_; }
    const std::string& Header() const { return header_; }
    const std::string& ExternalName() const { return externalName_; }
    const std::string& OurName() const { return ourName_; }
    const std::vector<Entry>& Entries() const { return entries_; }
    const std::string& InvalidValue() const { return invalidValue_; }
    int NewAdded() const { return newAdded_; }
    bool Dirty() const { return dirty_; }

private:
    bool SaveLookup();
    void SortLookup();
    void ParseHeader();
    void AddEntry(std::string_view line);

    bool ErrorRoutine(std::string_view procedure);
    void Trace(int lineType, std::string_view text) const;

    std::string file_;
    std::string header_;
    std::string externalName_;
    std::string ourName_;
    std::vector<Entry> entries_;
    std::string invalidValue_ = "999999";
    int newAdded_ = 0;
    bool dirty_ = false;
    int sortBy_ = 0;
    // False until the file was read or created: what failed to load is
    // never saved over.
    bool loaded_ = false;
    // An external ID that is not a number is told once per object.
    bool badIdShown_ = false;
};

}  // namespace terva
