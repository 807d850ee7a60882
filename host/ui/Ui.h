#pragma once
// The screen-space interface in one include.
#include "host/ui/Canvas.h"
#include "host/ui/Controls.h"
#include "host/ui/DrawList.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Font.h"
#include "host/ui/Graphic.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiSystem.h"

namespace host {
// Makes the interface's component types known by name to content loading.
void RegisterUiTypes();
}  // namespace host
