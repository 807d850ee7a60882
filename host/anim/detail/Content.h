#pragma once
// Internals of host/anim: reading content files and parsing its JSON. Not for outside use.
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace host {
class AnimationClip;
namespace detail {

// Reads a content file by its path below the content root (SKIRMORA_CONTENT, else the
// compiled-in content folder); "a/b" also finds "a/b.json". Paths leaving the root
// (absolute, "..") are refused. False with `error` set on failure.
bool ReadContentText(std::string_view path, std::string& text, std::string& error);

std::shared_ptr<AnimationClip> ParseClip(const nlohmann::json& j, std::string_view name, std::string& error);

}  // namespace detail
}  // namespace host
