#pragma once
// The wire format the game client and the game server share.
//
// Stream transports (TCP) carry frames: a 2-byte big-endian payload length, then the payload.
// A WebSocket carries one payload per binary message, without the length. A frame is at most
// kMaxFrame bytes including its length, so a payload is at most kMaxPayload bytes.
//
//   payload  = kind:u8 body
//   string   = len:u16 bytes        (len <= kMaxString, and never past the payload's end)
//   params   = count:u8 { key:string type:u8 value }   (count <= kMaxParams, key <= kMaxKey)
//   value    = int:i32 | long:i64 | bool:u8 (0 or 1) | text:string
//
// Every decoder reads from a bounded view and checks every length against what is left, so a
// hostile peer can at worst make a message be refused. Decoders return false with a reason;
// they never assert on input.
//
// UDP datagrams: magic:u32 token:u64 seq:u32 kind:u8, at most kMaxDatagram bytes. The token
// is the session token handed out at login; the server drops a datagram whose token does not
// belong to the sender's address.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host::net {

constexpr size_t kMaxFrame = 4096;
constexpr size_t kMaxPayload = kMaxFrame - 2;
constexpr size_t kMaxString = 1024;
constexpr size_t kMaxKey = 64;
constexpr size_t kMaxParams = 32;
constexpr size_t kMaxDatagram = 512;
constexpr uint32_t kUdpMagic = 0x534B5531;  // "SKU1"

enum class ParamType : uint8_t { Int = 1, Long = 2, Bool = 3, Text = 4 };

// A typed key-value object, in insertion order. Small: a linear search is the fastest lookup.
class Params {
public:
    struct Entry {
        std::string key;
        ParamType type = ParamType::Int;
        int64_t number = 0;  // Int, Long and Bool
        std::string text;    // Text
    };

    void PutInt(std::string_view key, int32_t v);
    void PutLong(std::string_view key, int64_t v);
    void PutBool(std::string_view key, bool v);
    void PutUtfString(std::string_view key, std::string_view v);

    bool ContainsKey(std::string_view key) const { return Find(key) != nullptr; }
    // The value when present with that type; otherwise false and `out` unchanged.
    bool TryGetInt(std::string_view key, int32_t& out) const;
    bool TryGetLong(std::string_view key, int64_t& out) const;
    bool TryGetBool(std::string_view key, bool& out) const;
    bool TryGetUtfString(std::string_view key, std::string& out) const;
    // Conveniences with a fallback.
    int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
    std::string GetUtfString(std::string_view key) const;

    const std::vector<Entry>& entries() const { return entries_; }
    size_t Size() const { return entries_.size(); }
    bool operator==(const Params& o) const;

private:
    const Entry* Find(std::string_view key) const;
    Entry& Put(std::string_view key, ParamType type);
    std::vector<Entry> entries_;
};

enum class MsgKind : uint8_t {
    // client -> server
    Login = 1,        // a: zone, b: user name, c: password
    ExtRequest = 2,   // a: command, toRoom, roomId, params
    JoinRoom = 3,     // a: room name
    Ping = 4,
    // server -> client
    LoginOk = 0x81,        // userId, a: user name, token
    LoginError = 0x82,     // a: message
    ExtResponse = 0x83,    // a: command, params
    RoomJoined = 0x84,     // roomId, a: room name
    RoomJoinError = 0x85,  // a: message
    Kick = 0x86,           // a: reason
    Pong = 0x87,
};

// One decoded payload. Which fields mean something depends on the kind (see MsgKind).
struct Message {
    MsgKind kind = MsgKind::Ping;
    std::string a, b, c;
    int32_t userId = 0;
    int32_t roomId = -1;
    bool toRoom = false;
    uint64_t token = 0;
    Params params;

    bool operator==(const Message& o) const;
};

// Encodes `m` as a payload (no length prefix). False when it would not fit (a string, key or
// parameter count over its limit, or the whole over kMaxPayload); `out` is then unspecified.
bool EncodePayload(const Message& m, std::string& out);
// Encodes `m` as a length-prefixed frame for a stream.
bool EncodeFrame(const Message& m, std::string& out);
// Decodes one whole payload. Trailing bytes are an error.
bool DecodePayload(const uint8_t* data, size_t size, Message& out, std::string& error);
bool DecodeParams(const uint8_t* data, size_t size, Params& out, std::string& error);

// Cuts a byte stream into payloads. A length of 0 or over kMaxPayload poisons the reader: the
// peer is not speaking this protocol and the connection should be closed.
class FrameReader {
public:
    // Appends received bytes.
    void Feed(const uint8_t* data, size_t size);
    // Next whole payload, if one is buffered. False also when failed() is set.
    bool Next(std::string& payload);
    bool failed() const { return failed_; }
    size_t buffered() const { return buf_.size() - pos_; }

private:
    std::string buf_;
    size_t pos_ = 0;
    bool failed_ = false;
};

enum class UdpKind : uint8_t { Init = 1, InitOk = 2, Keepalive = 3 };

struct Datagram {
    uint64_t token = 0;
    uint32_t seq = 0;
    UdpKind kind = UdpKind::Init;
};

std::string EncodeDatagram(const Datagram& d);
bool DecodeDatagram(const uint8_t* data, size_t size, Datagram& out, std::string& error);

}  // namespace host::net
