/*
 * Parses one JSON document under size, depth and duplicate-key limits, and reads numbers with
 * range checks. ReadJson gives nlohmann's parser a callback that mirrors the open arrays and
 * objects on a stack of Frames. A broken limit throws a Refusal out of the parse, and the stack
 * then supplies the JSON pointer for the message. Every failure ends as a single error text, a
 * null `out` and a false result.
 */
#include "host/core/JsonRead.h"

#include <cmath>
#include <limits>
#include <unordered_set>
#include <vector>

#include "host/core/Resources.h"

namespace host {

namespace {

// Where the parser is, kept from its events so a refusal can name the place.
struct Frame {
    bool isArray = false;
    size_t index = 0;  // arrays: the element being read
    std::string key;   // objects: the key being read
    // Keys already seen in this object; each nested object gets its own Frame, so the same key may
    // recur at another level.
    std::unordered_set<std::string> keys;
};

struct Refusal {
    std::string where, why;
};

// Joins one step per open container: an object at key "units" holding an array at index 3 gives
// "/units/3". An empty stack means the document's root.
std::string Pointer(const std::vector<Frame>& stack) {
    std::string p;
    for (const Frame& f : stack) p += f.isArray ? JsonPointerIndex(f.index) : JsonPointerKey(f.key);
    return p.empty() ? "/" : p;
}

// nlohmann's "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error
// while parsing value - invalid literal; last read: '...'" said the game's way, kept short.
std::string Reason(const char* what) {
    std::string s = what;
    size_t close = s.find("] ");
    if (s.rfind("[json.exception.", 0) == 0 && close != std::string::npos) s = s.substr(close + 2);
    if (s.rfind("parse error ", 0) == 0) s = s.substr(12);
    // "at line 1, column 5: syntax error ..." -> "line 1, column 5: not JSON (syntax error ...)"
    size_t colon = s.find(": ");
    if (s.rfind("at line ", 0) == 0 && colon != std::string::npos)
        return s.substr(3, colon - 3) + ": not JSON (" + Echo(s.substr(colon + 2), 160) + ")";
    return Echo(s, 200);
}

}  // namespace

std::string JsonPointerKey(std::string_view key) {
    std::string out = "/";
    for (char c : key) {
        // Each character is escaped once in a single pass, so the "~" of a fresh "~1" is not
        // escaped again: "a/b~c" becomes "/a~1b~0c".
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string JsonPointerIndex(size_t index) { return "/" + std::to_string(index); }

bool ReadJson(std::string_view text, std::string_view source, nlohmann::json& out, std::string& error,
              const JsonLimits& limits) {
    using json = nlohmann::json;
    const std::string src(source);
    out = json();
    // Tested before parsing, so an oversized text costs no parse work.
    if (text.size() > limits.maxBytes) {
        error = src + ": " + std::to_string(text.size()) + " bytes, more than the " + std::to_string(limits.maxBytes) +
                " a file of this kind may have";
        return false;
    }
    std::vector<Frame> stack;
    // A value finished: the array holding it moves on to its next element.
    auto finished = [&]() {
        if (!stack.empty() && stack.back().isArray) ++stack.back().index;
    };
    json::parser_callback_t check = [&](int, json::parse_event_t event, json& parsed) -> bool {
        switch (event) {
            case json::parse_event_t::object_start:
            case json::parse_event_t::array_start:
                // Tested before the push: with a limit of 64, the 65th nested opening is refused,
                // and the pointer names the place where it would have gone.
                if (static_cast<int>(stack.size()) >= limits.maxDepth)
                    throw Refusal{Pointer(stack), "nested more than " + std::to_string(limits.maxDepth) +
                                                      " arrays and objects deep"};
                stack.emplace_back();
                stack.back().isArray = event == json::parse_event_t::array_start;
                break;
            case json::parse_event_t::key: {
                Frame& f = stack.back();
                f.key = parsed.get<std::string>();
                // The key is stored in the frame first, so the pointer in the refusal ends with
                // the repeated key itself.
                if (!f.keys.insert(f.key).second) throw Refusal{Pointer(stack), "the key appears twice in its object"};
                break;
            }
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                // The closed container must be popped before `finished` runs, because it counts as
                // one element of the array around it. After the inner array in [[1,2],3] closes,
                // the outer index goes from 0 to 1.
                stack.pop_back();
                finished();
                break;
            case json::parse_event_t::value:
                finished();
                break;
        }
        // True keeps the value in the result; a refusal leaves by exception and never by returning
        // false, which would silently drop the value.
        return true;
    };
    try {
        out = json::parse(text.begin(), text.end(), check);
        return true;
    } catch (const Refusal& r) {
        error = src + ": " + Echo(r.where, 200) + ": " + r.why;
    } catch (const json::parse_error& e) {
        // parse_error derives from json::exception, so it has to be caught first. Its own text
        // already carries line and column, so no pointer is added.
        error = src + ": " + Reason(e.what());
    } catch (const json::exception& e) {
        // Number overflow (out_of_range.406) and the like: the place is the value being read.
        error = src + ": " + Echo(Pointer(stack), 200) + ": " + Reason(e.what());
    }
    out = json();
    return false;
}

bool JsonInt(const nlohmann::json& j, int64_t lo, int64_t hi, int64_t& out) {
    // is_number_integer() is also true for unsigned values, so they are handled first; above the
    // int64 range, get<int64_t>() would wrap them.
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        // A negative `hi` would turn into a huge unsigned number in the cast, hence the separate
        // test. Passing this line also proves that `u` fits in int64_t. `out` is written only on
        // success.
        if (hi < 0 || u > static_cast<uint64_t>(hi)) return false;
        if (static_cast<int64_t>(u) < lo) return false;
        out = static_cast<int64_t>(u);
        return true;
    }
    if (!j.is_number_integer()) return false;
    int64_t v = j.get<int64_t>();
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

bool JsonFloat(const nlohmann::json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    // Compared as a double, before narrowing: 1e39 is finite here but above the largest float,
    // about 3.4e38, so it is refused.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

}  // namespace host
