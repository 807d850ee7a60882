#pragma once
// The command and parameter names of the online set-up messages, as client and server spell
// them on the wire.
namespace game {

struct DataTypes {
    static constexpr const char* CLIENT_VALIDATE = "CLIENT.VALIDATE";
    static constexpr const char* SERVER_ALLOW_CONNECTION = "SERVER.ALLOW.CONNECTION";
    static constexpr const char* CLIENT_JOINED = "CLIENT.JOINED";
    static constexpr const char* SERVER_USER_JOINED = "SERVER.USER.JOINED";
    static constexpr const char* SERVER_USER_LEFT = "SERVER.USER.LEFT";
    static constexpr const char* SERVER_PLAYER_ID = "SERVER.PLAYER.ID";
    static constexpr const char* CLIENT_ADD_ARMY = "CLIENT.ADD_ARMY";
    static constexpr const char* SERVER_ADD_ARMY = "SERVER.ADD_ARMY";
    static constexpr const char* CLIENT_REMOVE_ARMY = "CLIENT.REMOVE_ARMY";
    static constexpr const char* SERVER_REMOVE_ARMY = "SERVER.REMOVE_ARMY";
    static constexpr const char* CLIENT_READY = "CLIENT.READY";
    static constexpr const char* SERVER_READY = "SERVER.READY";
    static constexpr const char* CLIENT_CLEAR_ARMY = "CLIENT.CLEAR_ARMY";
    static constexpr const char* SERVER_CLEAR_ARMY = "SERVER.CLEAR_ARMY";
    static constexpr const char* SERVER_TIME = "SERVER.TIME";

    struct Params {
        static constexpr const char* PLAYER_ID = "PLAYER.ID";
        static constexpr const char* NAME = "NAME";
        static constexpr const char* ENEMY_NAME = "ENEMY_NAME";
        static constexpr const char* QUAD_ID = "QUAD_ID";
        static constexpr const char* ARMY_ID = "ARMY_ID";
        static constexpr const char* COLUMN = "COLUMN";
        static constexpr const char* ROW = "ROW";
        static constexpr const char* ERROR_CODE = "ERROR.CODE";
        static constexpr const char* VERSION = "VERSION";
        static constexpr const char* STORE = "STORE";
        static constexpr const char* ROOM = "ROOM";
        static constexpr const char* TIME = "TIME";
        // The battle seed the server hands both players of a room (a 64-bit integer), so both
        // devices play the identical battle.
        static constexpr const char* SEED = "SEED";
    };
};

}  // namespace game
