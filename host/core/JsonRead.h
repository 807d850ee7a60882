#pragma once
// Reading JSON that comes from files or users: one document, checked as it is parsed.
//
//     nlohmann::json doc;
//     std::string error;
//     if (!host::ReadJson(text, "Managers/Level_Manager.json", doc, error)) { Log::Line(error); ... }
//
// Refused, with one line "<source>: <place>: <reason>" where the place is "line L, column C"
// for a syntax error and the JSON pointer ("/units/3/x") otherwise:
// - text longer than `maxBytes`, nesting deeper than `maxDepth` arrays and objects;
// - an object with the same key twice (the parser would otherwise keep the last silently);
// - a number too large for a double (1e999) or an integer beyond 64 bits.
// Quoted input in the reason is shortened and stripped of control characters.
//
// The checked-number helpers below turn JSON numbers into the game's types without ever
// wrapping an integer or making a float infinite.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace host {

struct JsonLimits {
    size_t maxBytes = size_t{4} << 20;  // far above any authored file (the largest is ~30 kB)
    int maxDepth = 64;
};

bool ReadJson(std::string_view text, std::string_view source, nlohmann::json& out, std::string& error,
              const JsonLimits& limits = {});

// A JSON integer (no fraction, no exponent) from `lo` to `hi` inclusive.
bool JsonInt(const nlohmann::json& j, int64_t lo, int64_t hi, int64_t& out);
// A JSON number (integer or not) whose value is finite as a float.
bool JsonFloat(const nlohmann::json& j, float& out);

// The JSON pointer step for an object key ("/" and "~" escaped) or an array index.
std::string JsonPointerKey(std::string_view key);
std::string JsonPointerIndex(size_t index);

}  // namespace host
