#include "predict/source_name.h"

#include <functional>
#include <mutex>
#include <unordered_set>

namespace terva {

namespace {

// Looked up by the text itself: a name named before takes no allocation.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

struct Names {
    std::mutex lock;
    // A set's elements stay where they are as it grows.
    std::unordered_set<std::string, TextHash, std::equal_to<>> kept;
};

Names& AllNames() {
    // Outlives every object that names a source, whatever their order at exit.
    static auto* names = new Names;
    return *names;
}

}  // namespace

const std::string* SourceName::Kept(std::string_view text) {
    Names& names = AllNames();
    const std::lock_guard<std::mutex> hold(names.lock);
    const auto found = names.kept.find(text);
    if (found != names.kept.end()) return &*found;
    return &*names.kept.emplace(text).first;
}

const std::string& SourceName::None() {
    static const std::string none;
    return none;
}

}  // namespace terva
