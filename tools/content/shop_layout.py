# Writes content/Ui/Shop.json, the shop screen layout (run from the repository root).
import json
def rt(amin, amax, pos, size, pivot=(0.5,0.5)):
    return {"type":"RectTransform","fields":{"anchorMin":list(amin),"anchorMax":list(amax),"anchoredPosition":list(pos),"sizeDelta":list(size),"pivot":list(pivot)}}
def pl(amin, amax, pos, size, pivot=(0.5,0.5)):
    r=rt(amin,amax,pos,size,pivot); r["type"]="PortraitLayout"; return r
def text(size, color, align=4, key=None, txt=""):
    c=[{"type":"Text","fields":{"text":txt,"fontSize":size,"alignment":align,"color":color,"raycastTarget":False}}]
    if key: c.append({"type":"LocalizationText","fields":{"key":key}})
    return c
def button(name, tpl, rects, key=None, label_override=None):
    n={"template":tpl,"name":name,"components":rects}
    if key: n["overrides"]=[{"path":"Label","components":[{"type":"LocalizationText","fields":{"key":key}}]}]
    return n
full=rt((0,0),(1,1),(0,0),(0,0))
root={"name":"Shop_Gui","components":[full,{"type":"Canvas","fields":{"overrideSorting":True,"sortingOrder":10}},{"type":"GraphicRaycaster"},{"type":"CanvasGroup"}],"children":[]}
# A dark band at the top and one at the bottom: the stage shows between them.
root["children"].append({"name":"TopBand","components":[rt((0,1),(1,1),(0,0),(0,130),(0.5,1)),{"type":"Image","fields":{"color":"#0C1420C0","raycastTarget":False}}]})
root["children"].append({"name":"BottomBand","components":[rt((0,0),(1,0),(0,0),(0,230),(0.5,0)),pl((0,0),(1,0),(0,0),(0,330),(0.5,0)),{"type":"Image","fields":{"color":"#0C1420C0","raycastTarget":False}}]})
safe={"name":"Safe","components":[full,{"type":"SafeArea"}],"children":[]}
root["children"].append(safe)
S=safe["children"]
S.append({"template":"Ui/Parts/IconBack","name":"back_Btn","components":[rt((0,1),(0,1),(20,-20),(80,80),(0,1))]})
S.append({"name":"Title","components":[rt((0.5,1),(0.5,1),(0,-24),(600,70),(0.5,1))]+text(44,"#FFF4D6",key="shop.title")})
S.append({"name":"Coins","components":[rt((1,1),(1,1),(-20,-20),(220,60),(1,1)),{"type":"Image","fields":{"color":"#00000080","raycastTarget":False,"sprite":"Ui/Art/Pill","type":1}}],"children":[
  {"name":"Icon","components":[rt((0,0.5),(0,0.5),(32,0),(44,44)),{"type":"Image","fields":{"color":"#FFFFFF","raycastTarget":False,"sprite":"Ui/Art/Coin"}}]},
  {"name":"consumables_Txt","components":[rt((0,0),(1,1),(30,0),(-70,0))]+text(30,"#FFE27A")}]})
# Follow rewards, under the back button.
S.append(button("facebookReward_Btn","Ui/Parts/Button",[rt((0,1),(0,1),(20,-116),(250,64),(0,1)),pl((0,1),(0,1),(20,-116),(250,64),(0,1))]))
S.append(button("twitterReward_Btn","Ui/Parts/Button",[rt((0,1),(0,1),(20,-192),(250,64),(0,1)),pl((0,1),(0,1),(290,-116),(250,64),(0,1))]))
# Previous and next, either side of the stage.
S.append({"template":"Ui/Parts/IconBack","name":"previous_Btn","components":[rt((0,0.5),(0,0.5),(90,20),(96,96))]})
S.append({"template":"Ui/Parts/IconBack","name":"next_Btn","components":[rt((1,0.5),(1,0.5),(-90,20),(96,96))],"overrides":[{"path":"Icon","rotation":[0,0,180]}]})
# The kind's name, tier and place in the list, above the buy panel.
S.append({"name":"name_Txt","components":[rt((0.5,0),(0.5,0),(0,178),(600,56)),pl((0.5,0),(0.5,0),(0,280),(600,56))]+text(40,"#FFF4D6")})
S.append({"name":"tier_Txt","components":[rt((0.5,0),(0.5,0),(0,136),(600,36)),pl((0.5,0),(0.5,0),(0,236),(600,36))]+text(26,"#B9C6D6")})
S.append({"name":"unlocked_Txt","components":[rt((0.5,0),(0.5,0),(0,70),(500,60)),pl((0.5,0),(0.5,0),(0,140),(500,60))]+text(32,"#8FE388",key="shop.unlocked")})
S.append({"name":"buyPanel","components":[rt((0.5,0),(0.5,0),(0,70),(520,90)),pl((0.5,0),(0.5,0),(0,140),(520,90))],"children":[
  {"name":"Price","components":[rt((0,0.5),(0,0.5),(0,0),(200,64),(0,0.5)),{"type":"Image","fields":{"color":"#00000080","raycastTarget":False,"sprite":"Ui/Art/Pill","type":1}}],"children":[
    {"name":"buy_Img","components":[rt((0,0.5),(0,0.5),(32,0),(44,44)),{"type":"Image","fields":{"color":"#FFFFFF","raycastTarget":False,"sprite":"Ui/Art/Coin"}}]},
    {"name":"price_Txt","components":[rt((0,0),(1,1),(30,0),(-70,0))]+text(30,"#FFE27A")}]},
  button("buy_Btn","Ui/Parts/ButtonGo",[rt((1,0.5),(1,0.5),(0,0),(290,84),(1,0.5))],key="shop.buy")]})
json.dump(root,open('content/Ui/Shop.json','w'),indent=1)
open('content/Ui/Shop.json','a').write("\n")
