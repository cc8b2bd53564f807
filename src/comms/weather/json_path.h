#pragma once
// A small reader of JSON replies by path ("daily[i].temp.max",
// "forecast.forecastday[i].hour[j].date"): the text of a value, the size of
// an array, the object or array at a path, and whether the last lookup found
// anything. Numbers keep their text as the reply wrote it ("0.80" stays
// "0.80"), so a cooked file copies values unchanged.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace terva {

class JsonPath {
public:
    JsonPath();
    ~JsonPath();
    JsonPath(const JsonPath&);
    JsonPath& operator=(const JsonPath&);

    // Parses the text; false, with LastError(), when it is not JSON.
    bool Load(std::string_view text);
    const std::string& LastError() const { return lastError_; }

    // The index variables that the tokens [i] and [j] of a path stand for.
    int i = 0;
    int j = 0;

    // The text of a string, number (as written), true/false; "" for a
    // missing path, null, an object or an array.
    std::string Text(std::string_view path);
    // Elements of the array at the path; 0 when there is none.
    int ArraySize(std::string_view path);
    // Members of the object at the path; 0 when there is none.
    int MemberCount(std::string_view path);
    // The names of the members of the object at the path, in the reader's
    // order.
    std::vector<std::string> MemberNames(std::string_view path);
    // A reader rooted at the object or array at the path (sharing the
    // document); Found() tells whether there was one.
    JsonPath ObjectAt(std::string_view path);
    JsonPath ArrayAt(std::string_view path);
    bool IsObject(std::string_view path);
    bool IsArray(std::string_view path);
    // Whether the last lookup found its value.
    bool Found() const { return found_; }

private:
    struct Document;
    struct Node;
    const void* Find(std::string_view path);

    std::shared_ptr<Document> doc_;
    const void* root_ = nullptr;
    bool found_ = false;
    std::string lastError_;
};

}  // namespace terva
