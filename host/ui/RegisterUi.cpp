/*
 * Enters the interface's component classes in the type registry, each under the string that
 * content loading looks it up by. The string is given apart from the class, so renaming a class
 * leaves existing content working as long as its string here stays the same.
 */
#include "host/ui/Layout.h"
#include "host/ui/Ui.h"

namespace host {

void RegisterUiTypes() {
    TypeRegistry::Register<RectTransform>("RectTransform");
    TypeRegistry::Register<Canvas>("Canvas");
    TypeRegistry::Register<CanvasScaler>("CanvasScaler");
    TypeRegistry::Register<GraphicRaycaster>("GraphicRaycaster");
    TypeRegistry::Register<CanvasGroup>("CanvasGroup");
    TypeRegistry::Register<RectMask2D>("RectMask2D");
    TypeRegistry::Register<Image>("Image");
    TypeRegistry::Register<Text>("Text");
    TypeRegistry::Register<Button>("Button");
    TypeRegistry::Register<Toggle>("Toggle");
    TypeRegistry::Register<Slider>("Slider");
    TypeRegistry::Register<InputField>("InputField");
    TypeRegistry::Register<ScrollRect>("ScrollRect");
    TypeRegistry::Register<SafeArea>("SafeArea");
    TypeRegistry::Register<PortraitLayout>("PortraitLayout");
}

}  // namespace host
