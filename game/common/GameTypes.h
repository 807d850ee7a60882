#pragma once
// Value types shared by every subsystem of the game: troop kinds, behaviour classes, movement
// states, sound kinds, results and modes. The numbers are part of saved data, level tables and
// network messages, so they never change.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/core/Fields.h"

namespace game {

// A troop kind. Below 1000 an ordinary troop, from 1000 a boss.
enum class Army : int32_t {
    None = 0,
    Sword2H = 1,
    Bow = 2,
    Boxer = 3,
    Crossbow = 4,
    DualSwords = 5,
    Hammer = 6,
    Knight = 7,
    Spear = 8,
    Axe = 9,
    CannonMan = 10,
    Musketeer = 11,
    Pistol = 12,
    Giant = 13,
    Samurai = 14,
    Shield = 15,
    CatapultMan = 16,
    HorseMan = 17,
    Viking = 18,
    BallistaMan = 19,
    RangedHorseMan = 20,
    Ninja = 21,
    Bomber = 22,
    Commando = 23,
    M16 = 24,
    AxeThrower = 25,
    DualAxes = 26,
    GiantClub = 27,
    GrenadeThrower = 28,
    FireDragon = 1000,
    Guard = 1001,
    Mage = 1002,
    Rider = 1003,
    IceDragon = 1004,
};

// A unit's behaviour class.
enum class SpecialBotType : int32_t {
    NOTHING = 0,
    CANNON = 1,
    SHIELD = 2,
    GIANT = 3,
    HORSE = 4,
    CATAPULT = 5,
    BALLISTA = 6,
    RANGED_HORSEMAN = 7,
    DRAGON = 8,
    MAGE = 9,
    DRAGON_PROJECTILE = 10,
};

enum class MovementState : int32_t {
    GET_HIT = 0,
    IDLE = 1,
    RUN = 2,
    ATTACK = 3,
    MOVE_FORWARD = 4,
    MOVE_BACKWARD = 5,
    START_FLYING = 6,
};

enum class PlayAudioType : int32_t {
    NONE = 0,
    ARROW = 1,
    PISTOL = 2,
    MUSKET = 3,
    CANNON = 4,
    BATTLE = 5,
    GIANT = 6,
    CATAPULT = 7,
    BALLISTA = 8,
    DRAGON = 9,
    MAGE = 10,
    M16 = 11,
};

// Always seen from the player's side.
enum class BattleResult : int32_t { Win = 0, Draw = 1, Defeat = 2 };

enum class GameMode : int32_t { Levels = 0, Custom = 1, Multiplayer = 2 };

enum class LevelDesign : int32_t { None = 0, Ruins = 1, Icy = 2, Lava = 3, Settings = 4 };

enum class QuadID : int32_t { BackTop = 0, BackBottom = 1, FrontTop = 2, FrontBottom = 3 };

enum class WhichGuiIsOpen : int32_t {
    Between = 0,
    CanQuit = 1,
    Settings_Gui = 3,
    SetUpArmy_Gui = 4,
    Game_Gui = 5,
    Shop_Gui = 6,
    MultiplayerConnect_Gui = 7,
    Pause_Gui = 8,
    Message_Gui = 9,
};

enum class Custom_CameraType : int32_t { Freelook = 0, Inputs = 1, TopDown = 2, Head = 3, Best = 4 };

enum class LastPressed_AdButton : int32_t {
    BonusGold = 0,
    BonusArmy = 1,
    EarnConsumableGameOver = 2,
    EarnConsumableShop = 3,
};

enum class ZoomType : int32_t { NOTHING = 0, IN = 1, OUT = 2 };
enum class ServerRegion : int32_t { USA = 0, EU = 1 };
enum class App_Stores : int32_t { Amazon = 0, Google = 1, IOS = 2 };
enum class FlyPath : int32_t { LEFT = 0, RIGHT = 1 };
enum class BossType : int32_t { FireDragon = 0, IceDragon = 1, Rider = 2 };

// The help a battle can be given while it runs (bought with a rewarded video): the player's
// army made practically unkillable, every enemy killed at once, or a boss summoned to the
// player's side.
enum class BattleAid : uint8_t { HerdImmunity, MassExtinction, SummonFireDragon, SummonIceDragon, SummonRider };
constexpr int kBattleAidCount = 5;

// An aid that took effect, and the frame of the battle it came on (1 = the first frame after
// Begin).
struct BattleAidUse {
    uint32_t frame = 0;
    BattleAid aid = BattleAid::HerdImmunity;
    bool operator==(const BattleAidUse& o) const { return frame == o.frame && aid == o.aid; }
};

using EnumNameTable = std::vector<std::pair<std::string, int>>;

const EnumNameTable& ArmyNames();
const EnumNameTable& SpecialBotTypeNames();
const EnumNameTable& MovementStateNames();
const EnumNameTable& PlayAudioTypeNames();
const EnumNameTable& BattleResultNames();
const EnumNameTable& QuadIDNames();

// "Knight" -> Army::Knight; false when the name is not a troop kind.
bool ArmyFromName(std::string_view name, Army& out);
const char* ArmyName(Army a);
const char* BattleResultName(BattleResult r);
const char* MovementStateName(MovementState s);
bool QuadIDFromName(std::string_view name, QuadID& out);

}  // namespace game

// Content files spell these enums by name.
template <>
struct host::EnumNames<game::Army> {
    static const std::vector<std::pair<std::string, int>>* get() { return &game::ArmyNames(); }
};
template <>
struct host::EnumNames<game::SpecialBotType> {
    static const std::vector<std::pair<std::string, int>>* get() { return &game::SpecialBotTypeNames(); }
};
template <>
struct host::EnumNames<game::MovementState> {
    static const std::vector<std::pair<std::string, int>>* get() { return &game::MovementStateNames(); }
};
template <>
struct host::EnumNames<game::PlayAudioType> {
    static const std::vector<std::pair<std::string, int>>* get() { return &game::PlayAudioTypeNames(); }
};
template <>
struct host::EnumNames<game::BattleResult> {
    static const std::vector<std::pair<std::string, int>>* get() { return &game::BattleResultNames(); }
};
template <>
struct host::EnumNames<game::QuadID> {
    static const std::vector<std::pair<std::string, int>>* get() { return &game::QuadIDNames(); }
};
