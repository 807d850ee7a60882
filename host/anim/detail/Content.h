#pragma once
// Internals of host/anim: parsing its JSON. Not for outside use.
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace host {
class AnimationClip;
namespace detail {

std::shared_ptr<AnimationClip> ParseClip(const nlohmann::json& j, std::string_view name, std::string& error);

}  // namespace detail
}  // namespace host
