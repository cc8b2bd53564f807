/*
 * Parses a JSON reply into a tree and answers questions about it by paths such as "days[0].temp".
 * Load builds the tree through the event handler Builder, and the other readers go through Find,
 * which walks the path and sets found_; readers that need a certain kind of value clear it again
 * on a mismatch. The tree is held by shared pointer, so copies and the sub-objects from ObjectAt
 * and ArrayAt keep it alive after the source loads another text.
 */
#include "comms/weather/json_path.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

namespace terva {

using Json = nlohmann::json;

struct JsonPath::Document {
    Json root;
};

namespace {

// Replies nest a few levels; anything deeper is not a weather reply.
constexpr std::size_t kMaxDepth = 512;

// Builds the tree with each floating number held as the text it was written
// in: the library would otherwise keep only the double ("0.80" -> 0.8).
class Builder {
public:
    // The parser calls these methods in document order, and an answer of false stops it. stack_
    // holds the containers still open, innermost last.
    explicit Builder(Json& root) : root_(root) {}
    std::string error;

    bool null() { return Add(Json()); }
    bool boolean(bool v) { return Add(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return Add(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return Add(Json(v)); }
    // The double is ignored and the text stored as a JSON string, so a floating number later looks
    // like a string to the readers. Integers too large for 64 bits also arrive here.
    bool number_float(Json::number_float_t, const Json::string_t& text) { return Add(Json(text)); }
    bool string(Json::string_t& v) { return Add(Json(std::move(v))); }
    bool binary(Json::binary_t&) { return Add(Json()); }
    bool start_object(std::size_t) { return Open(Json::object()); }
    // Kept until the value arrives. A nested object may overwrite it, since Place has by then used
    // it for the outer slot.
    bool key(Json::string_t& k) {
        key_ = std::move(k);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        error = ex.what();
        return false;
    }

private:
    // Puts a value at the root, at the end of the open array or under the last key, and returns
    // its final address. For {"a":[1,2]} the object becomes the root, the array goes under "a",
    // and 1 and 2 are appended to it. A repeated key replaces the earlier value.
    Json* Place(Json&& v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Json& top = *stack_.back();
        if (top.is_array()) {
            top.push_back(std::move(v));
            return &top.back();
        }
        Json& slot = top[key_];
        slot = std::move(v);
        return &slot;
    }
    bool Add(Json&& v) {
        Place(std::move(v));
        return true;
    }
    bool Open(Json&& v) {
        // 512 open containers are accepted, and the next one ends the parse.
        if (stack_.size() >= kMaxDepth) {
            error = "nested too deeply";
            return false;
        }
        stack_.push_back(Place(std::move(v)));
        return true;
    }
    bool Close() {
        stack_.pop_back();
        return true;
    }

    Json& root_;
    // The pointers stay valid because a container gains elements only while it is the innermost
    // open one, so no open child is moved by a growing parent.
    std::vector<Json*> stack_;
    std::string key_;
};

}  // namespace

JsonPath::JsonPath() = default;
JsonPath::~JsonPath() = default;
JsonPath::JsonPath(const JsonPath&) = default;
JsonPath& JsonPath::operator=(const JsonPath&) = default;

bool JsonPath::Load(std::string_view text) {
    // A fresh document each time leaves objects that share the old one untouched. On failure this
    // object drops its old tree too, and later lookups find nothing.
    auto doc = std::make_shared<Document>();
    Builder builder(doc->root);
    bool ok = false;
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& ex) {
        builder.error = ex.what();
    }
    if (!ok) {
        lastError_ = builder.error.empty() ? "not JSON" : builder.error;
        doc_.reset();
        root_ = nullptr;
        return false;
    }
    lastError_.clear();
    doc_ = std::move(doc);
    root_ = &doc_->root;
    return true;
}

// Walks from the root: in "days[2].temp" it enters the member "days", takes element 2, skips the
// dot and enters "temp". An empty path gives the root itself. Any missing member, wrong kind or
// index out of range returns null with found_ false.
const void* JsonPath::Find(std::string_view path) {
    found_ = false;
    const Json* at = static_cast<const Json*>(root_);
    if (!at) return nullptr;
    std::size_t k = 0;
    while (k < path.size()) {
        if (path[k] == '.') {
            ++k;
            continue;
        }
        if (path[k] == '[') {
            const std::size_t close = path.find(']', k);
            if (close == std::string_view::npos || !at->is_array()) return nullptr;
            const std::string_view token = path.substr(k + 1, close - k - 1);
            long index = -1;
            // The letters i and j stand for the current values of those members, so a caller can
            // loop over an array with one fixed path.
            if (token == "i") {
                index = i;
            } else if (token == "j") {
                // At most nine digits are taken, so the number fits a 32-bit long; anything else
                // leaves -1 and fails below.
                index = j;
            } else if (!token.empty() && token.size() < 10 &&
                       token.find_first_not_of("0123456789") == std::string_view::npos) {
                index = std::strtol(std::string(token).c_str(), nullptr, 10);
            }
            if (index < 0 || static_cast<std::size_t>(index) >= at->size()) return nullptr;
            at = &(*at)[static_cast<std::size_t>(index)];
            k = close + 1;
            continue;
        }
        std::size_t end = path.find_first_of(".[", k);
        if (end == std::string_view::npos) end = path.size();
        if (!at->is_object()) return nullptr;
        const auto it = at->find(std::string(path.substr(k, end - k)));
        if (it == at->end()) return nullptr;
        at = &*it;
        k = end;
    }
    found_ = true;
    return at;
}

// Null, objects and arrays give an empty text although found_ stays true, so found_ tells an
// absent value from one without text.
std::string JsonPath::Text(std::string_view path) {
    const auto* v = static_cast<const Json*>(Find(path));
    if (!v) return {};
    if (v->is_string()) return v->get_ref<const std::string&>();
    if (v->is_boolean()) return v->get<bool>() ? "true" : "false";
    if (v->is_number()) return v->dump();
    return {};
}

int JsonPath::ArraySize(std::string_view path) {
    const auto* v = static_cast<const Json*>(Find(path));
    if (!v || !v->is_array()) {
        // Clearing found_ lets a caller tell an empty array, also 0, from a path that leads to no
        // array.
        found_ = false;
        return 0;
    }
    return static_cast<int>(v->size());
}

int JsonPath::MemberCount(std::string_view path) {
    const auto* v = static_cast<const Json*>(Find(path));
    if (!v || !v->is_object()) {
        found_ = false;
        return 0;
    }
    return static_cast<int>(v->size());
}

std::vector<std::string> JsonPath::MemberNames(std::string_view path) {
    std::vector<std::string> names;
    const auto* v = static_cast<const Json*>(Find(path));
    if (!v || !v->is_object()) {
        found_ = false;
        return names;
    }
    // The library keeps members sorted by name, so the names do not come in the order of the
    // reply.
    for (auto it = v->begin(); it != v->end(); ++it) names.push_back(it.key());
    return names;
}

bool JsonPath::IsObject(std::string_view path) {
    const auto* v = static_cast<const Json*>(Find(path));
    found_ = v && v->is_object();
    return found_;
}

bool JsonPath::IsArray(std::string_view path) {
    const auto* v = static_cast<const Json*>(Find(path));
    found_ = v && v->is_array();
    return found_;
}

JsonPath JsonPath::ObjectAt(std::string_view path) {
    JsonPath sub;
    const auto* v = static_cast<const Json*>(Find(path));
    found_ = v && v->is_object();
    if (found_) {
        // Sharing the document keeps the raw pointer in root_ valid for as long as the sub-object
        // lives.
        sub.doc_ = doc_;
        sub.root_ = v;
        sub.found_ = true;
    }
    return sub;
}

JsonPath JsonPath::ArrayAt(std::string_view path) {
    JsonPath sub;
    const auto* v = static_cast<const Json*>(Find(path));
    found_ = v && v->is_array();
    if (found_) {
        sub.doc_ = doc_;
        sub.root_ = v;
        sub.found_ = true;
    }
    return sub;
}

}  // namespace terva
