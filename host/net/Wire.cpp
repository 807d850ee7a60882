/*
 * Converts messages, parameter objects and datagrams to bytes and back, and splits a stream into
 * payloads. The Put functions append big-endian fields to a string and Reader takes them back in
 * the same order, so an encoder case and its decoder case have to change together. Encoders may
 * write on after a field that doesn't fit and report it at the end through ok; decoders stop at
 * the first failure and leave its reason in error. FrameReader strips the length prefix that
 * EncodeFrame adds and leaves the payload undecoded.
 */
#include "host/net/Wire.h"

#include <cstring>

namespace host::net {

namespace {

void PutU8(std::string& s, uint8_t v) { s.push_back(static_cast<char>(v)); }
// Shifts fix the byte order whatever the machine's own: 0x1234 becomes 12 34. The wider versions
// build on this one, high half first.
void PutU16(std::string& s, uint16_t v) {
    PutU8(s, static_cast<uint8_t>(v >> 8));
    PutU8(s, static_cast<uint8_t>(v));
}
void PutU32(std::string& s, uint32_t v) {
    PutU16(s, static_cast<uint16_t>(v >> 16));
    PutU16(s, static_cast<uint16_t>(v));
}
void PutU64(std::string& s, uint64_t v) {
    PutU32(s, static_cast<uint32_t>(v >> 32));
    PutU32(s, static_cast<uint32_t>(v));
}
bool PutString(std::string& s, std::string_view v, size_t limit) {
    // Checked before anything is written, so a refused string adds no bytes. The limits passed in
    // are 64 and 1024, so the length always fits the 16-bit prefix: "abc" becomes 00 03 61 62 63.
    if (v.size() > limit) return false;
    PutU16(s, static_cast<uint16_t>(v.size()));
    s.append(v.data(), v.size());
    return true;
}

// A bounded cursor over untrusted bytes: every read checks what is left first.
struct Reader {
    // p and left move together; each read takes the same number of bytes from both.
    const uint8_t* p;
    size_t left;
    // Belongs to the caller, who has to clear it first, since Fail doesn't replace a reason that
    // is already there.
    std::string* error;

    bool Fail(const char* why) {
        if (error->empty()) *error = why;
        return false;
    }
    bool U8(uint8_t& v) {
        if (left < 1) return Fail("truncated");
        v = *p++;
        --left;
        return true;
    }
    bool U16(uint16_t& v) {
        if (left < 2) return Fail("truncated");
        v = static_cast<uint16_t>((p[0] << 8) | p[1]);
        p += 2;
        left -= 2;
        return true;
    }
    bool U32(uint32_t& v) {
        uint16_t hi = 0, lo = 0;
        // If only the high half is there, its two bytes are already consumed when this fails, so a
        // Reader is of no use after a failure.
        if (!U16(hi) || !U16(lo)) return false;
        v = (static_cast<uint32_t>(hi) << 16) | lo;
        return true;
    }
    bool U64(uint64_t& v) {
        uint32_t hi = 0, lo = 0;
        if (!U32(hi) || !U32(lo)) return false;
        v = (static_cast<uint64_t>(hi) << 32) | lo;
        return true;
    }
    bool I32(int32_t& v) {
        uint32_t u = 0;
        if (!U32(u)) return false;
        // Takes over the bit pattern: FF FF FF FF reads back as -1, the roomId sent when there is
        // no room.
        v = static_cast<int32_t>(u);
        return true;
    }
    bool Str(std::string& out, size_t limit) {
        uint16_t n = 0;
        if (!U16(n)) return false;
        // The limit comes first, so an oversized length is named as such even when its bytes are
        // missing too. A length of 5 with 3 bytes left passes here and fails on the next line.
        if (n > limit) return Fail("string too long");
        if (n > left) return Fail("string past end");
        out.assign(reinterpret_cast<const char*>(p), n);
        p += n;
        left -= n;
        return true;
    }
};

// `ok` goes in and out: a failure from an earlier field is kept and stops further strings from
// being written. One Int "hp" of 7 gives 01, 00 02 68 70, 01, 00 00 00 07: count, key, type,
// value.
void EncodeParamsTo(const Params& params, std::string& s, bool& ok) {
    if (params.Size() > kMaxParams) {
        ok = false;
        return;
    }
    PutU8(s, static_cast<uint8_t>(params.Size()));
    for (const Params::Entry& e : params.entries()) {
        ok = ok && PutString(s, e.key, kMaxKey);
        PutU8(s, static_cast<uint8_t>(e.type));
        switch (e.type) {
            case ParamType::Int: PutU32(s, static_cast<uint32_t>(static_cast<int32_t>(e.number))); break;
            case ParamType::Long: PutU64(s, static_cast<uint64_t>(e.number)); break;
            case ParamType::Bool: PutU8(s, e.number ? 1 : 0); break;
            case ParamType::Text: ok = ok && PutString(s, e.text, kMaxString); break;
        }
    }
}

bool ReadParams(Reader& r, Params& out) {
    // Starts empty, or keys from an earlier use would count as repeated. After a failure `out`
    // holds the entries read so far.
    out = Params();
    uint8_t count = 0;
    if (!r.U8(count)) return false;
    if (count > kMaxParams) return r.Fail("too many parameters");
    for (uint8_t i = 0; i < count; ++i) {
        std::string key;
        uint8_t type = 0;
        if (!r.Str(key, kMaxKey) || !r.U8(type)) return false;
        if (key.empty()) return r.Fail("empty key");
        // Put would quietly overwrite the first value, leaving fewer entries than the count
        // announced.
        if (out.ContainsKey(key)) return r.Fail("repeated key");
        // ParamType has a fixed uint8_t base, so casting any byte is well defined and unknown ones
        // reach the default case.
        switch (static_cast<ParamType>(type)) {
            case ParamType::Int: {
                int32_t v = 0;
                if (!r.I32(v)) return false;
                out.PutInt(key, v);
                break;
            }
            case ParamType::Long: {
                uint64_t v = 0;
                if (!r.U64(v)) return false;
                out.PutLong(key, static_cast<int64_t>(v));
                break;
            }
            case ParamType::Bool: {
                uint8_t v = 0;
                if (!r.U8(v)) return false;
                if (v > 1) return r.Fail("bad bool");
                out.PutBool(key, v == 1);
                break;
            }
            case ParamType::Text: {
                std::string v;
                if (!r.Str(v, kMaxString)) return false;
                out.PutUtfString(key, v);
                break;
            }
            default: return r.Fail("unknown parameter type");
        }
    }
    return true;
}

}  // namespace

// The pointer leads into entries_, so it holds only until a Put adds an entry and the vector may
// move.
const Params::Entry* Params::Find(std::string_view key) const {
    for (const Entry& e : entries_)
        if (e.key == key) return &e;
    return nullptr;
}

// A known key keeps its place in the order and takes the new type, so a key occurs once at most.
// The setters use the returned reference at once, before another Put could invalidate it.
Params::Entry& Params::Put(std::string_view key, ParamType type) {
    for (Entry& e : entries_)
        if (e.key == key) {
            e.type = type;
            e.text.clear();
            return e;
        }
    entries_.push_back(Entry{std::string(key), type, 0, {}});
    return entries_.back();
}

void Params::PutInt(std::string_view key, int32_t v) { Put(key, ParamType::Int).number = v; }
void Params::PutLong(std::string_view key, int64_t v) { Put(key, ParamType::Long).number = v; }
void Params::PutBool(std::string_view key, bool v) { Put(key, ParamType::Bool).number = v ? 1 : 0; }
void Params::PutUtfString(std::string_view key, std::string_view v) {
    Put(key, ParamType::Text).text = std::string(v);
}

bool Params::TryGetInt(std::string_view key, int32_t& out) const {
    const Entry* e = Find(key);
    // The type has to match exactly: a 5 stored with PutLong isn't found here. The cast below
    // loses nothing, because only PutInt stores entries of type Int.
    if (!e || e->type != ParamType::Int) return false;
    out = static_cast<int32_t>(e->number);
    return true;
}
bool Params::TryGetLong(std::string_view key, int64_t& out) const {
    const Entry* e = Find(key);
    if (!e || e->type != ParamType::Long) return false;
    out = e->number;
    return true;
}
bool Params::TryGetBool(std::string_view key, bool& out) const {
    const Entry* e = Find(key);
    if (!e || e->type != ParamType::Bool) return false;
    out = e->number != 0;
    return true;
}
bool Params::TryGetUtfString(std::string_view key, std::string& out) const {
    const Entry* e = Find(key);
    if (!e || e->type != ParamType::Text) return false;
    out = e->text;
    return true;
}
int32_t Params::GetInt(std::string_view key, int32_t fallback) const {
    int32_t v = fallback;
    // The result can be ignored, since a failed lookup leaves v at the fallback.
    TryGetInt(key, v);
    return v;
}
std::string Params::GetUtfString(std::string_view key) const {
    std::string v;
    // A missing key, another type and a stored empty text all give an empty string;
    // TryGetUtfString tells them apart.
    TryGetUtfString(key, v);
    return v;
}

// Order counts: the same entries put in a different order compare unequal.
bool Params::operator==(const Params& o) const {
    if (entries_.size() != o.entries_.size()) return false;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& a = entries_[i];
        const Entry& b = o.entries_[i];
        if (a.key != b.key || a.type != b.type || a.number != b.number || a.text != b.text) return false;
    }
    return true;
}

// Compares fields the kind doesn't use as well. A Login with roomId 5 comes back from the wire
// with -1 and so isn't equal to the original.
bool Message::operator==(const Message& o) const {
    return kind == o.kind && a == o.a && b == o.b && c == o.c && userId == o.userId && roomId == o.roomId &&
           toRoom == o.toRoom && token == o.token && params == o.params;
}

bool EncodePayload(const Message& m, std::string& s) {
    s.clear();
    bool ok = true;
    PutU8(s, static_cast<uint8_t>(m.kind));
    switch (m.kind) {
        case MsgKind::Login:
            ok = PutString(s, m.a, kMaxKey) && PutString(s, m.b, kMaxKey) && PutString(s, m.c, kMaxKey);
            break;
        case MsgKind::ExtRequest:
            ok = PutString(s, m.a, kMaxKey);
            // Still written when the command was too long; the result is refused at the end
            // anyway.
            PutU8(s, m.toRoom ? 1 : 0);
            PutU32(s, static_cast<uint32_t>(m.roomId));
            EncodeParamsTo(m.params, s, ok);
            break;
        case MsgKind::JoinRoom:
        case MsgKind::LoginError:
        case MsgKind::RoomJoinError:
        case MsgKind::Kick: ok = PutString(s, m.a, kMaxString); break;
        case MsgKind::LoginOk:
            PutU32(s, static_cast<uint32_t>(m.userId));
            ok = PutString(s, m.a, kMaxKey);
            PutU64(s, m.token);
            break;
        case MsgKind::ExtResponse:
            ok = PutString(s, m.a, kMaxKey);
            EncodeParamsTo(m.params, s, ok);
            break;
        case MsgKind::RoomJoined:
            PutU32(s, static_cast<uint32_t>(m.roomId));
            ok = PutString(s, m.a, kMaxKey);
            break;
        case MsgKind::Ping:
        case MsgKind::Pong: break;
        default: return false;
    }
    // Fields within their own limits can still add up to too much: four Text values of 1024 bytes
    // take 4104 with their prefixes, over the 4094 allowed.
    return ok && s.size() <= kMaxPayload;
}

bool EncodeFrame(const Message& m, std::string& out) {
    std::string payload;
    // On failure `out` is left untouched. On success the size is at most 4094 and fits the
    // two-byte prefix; a Ping gives 00 01 04.
    if (!EncodePayload(m, payload)) return false;
    out.clear();
    PutU16(out, static_cast<uint16_t>(payload.size()));
    out += payload;
    return true;
}

bool DecodePayload(const uint8_t* data, size_t size, Message& out, std::string& error) {
    error.clear();
    out = Message();
    if (size > kMaxPayload) {
        error = "payload too long";
        return false;
    }
    Reader r{data, size, &error};
    uint8_t kind = 0;
    // An empty payload fails here as truncated, since the kind byte is required.
    if (!r.U8(kind)) return false;
    out.kind = static_cast<MsgKind>(kind);
    bool ok = true;
    switch (out.kind) {
        case MsgKind::Login: ok = r.Str(out.a, kMaxKey) && r.Str(out.b, kMaxKey) && r.Str(out.c, kMaxKey); break;
        case MsgKind::ExtRequest: {
            uint8_t toRoom = 0;
            ok = r.Str(out.a, kMaxKey) && r.U8(toRoom) && r.I32(out.roomId) && ReadParams(r, out.params);
            // Only tested once all fields were read; any flag other than 0 or 1 is refused, not
            // taken as true.
            if (ok && toRoom > 1) return r.Fail("bad room flag");
            out.toRoom = toRoom == 1;
            break;
        }
        case MsgKind::JoinRoom:
        case MsgKind::LoginError:
        case MsgKind::RoomJoinError:
        case MsgKind::Kick: ok = r.Str(out.a, kMaxString); break;
        case MsgKind::LoginOk: ok = r.I32(out.userId) && r.Str(out.a, kMaxKey) && r.U64(out.token); break;
        case MsgKind::ExtResponse: ok = r.Str(out.a, kMaxKey) && ReadParams(r, out.params); break;
        case MsgKind::RoomJoined: ok = r.I32(out.roomId) && r.Str(out.a, kMaxKey); break;
        case MsgKind::Ping:
        case MsgKind::Pong: break;
        default: return r.Fail("unknown message kind");
    }
    if (!ok) return false;
    // Leftover bytes mean the sender used another layout, so the message is refused even though
    // its fields were readable.
    if (r.left != 0) return r.Fail("trailing bytes");
    return true;
}

// Reads a bare parameter object without a kind byte. The kMaxPayload check isn't made here, but
// the count and string limits still hold.
bool DecodeParams(const uint8_t* data, size_t size, Params& out, std::string& error) {
    error.clear();
    Reader r{data, size, &error};
    if (!ReadParams(r, out)) return false;
    if (r.left != 0) return r.Fail("trailing bytes");
    return true;
}

void FrameReader::Feed(const uint8_t* data, size_t size) {
    // Once the reader has failed, new bytes are dropped and the buffer stops growing.
    if (failed_) return;
    // Compact before growing, so a long-lived connection never holds more than a frame or two.
    if (pos_ > 0 && pos_ == buf_.size()) {
        buf_.clear();
        pos_ = 0;
    } else if (pos_ > kMaxFrame) {
        // Waiting until more than kMaxFrame bytes are used up avoids shifting the buffer for each
        // frame. With pos_ at 5000 of 5200 bytes, the last 200 move to the front.
        buf_.erase(0, pos_);
        pos_ = 0;
    }
    buf_.append(reinterpret_cast<const char*>(data), size);
}

// Gives one payload per call, so the caller repeats until false and then looks at failed() to tell
// a broken stream from one that needs more bytes.
bool FrameReader::Next(std::string& payload) {
    if (failed_ || buffered() < 2) return false;
    const auto* p = reinterpret_cast<const uint8_t*>(buf_.data() + pos_);
    size_t len = (static_cast<size_t>(p[0]) << 8) | p[1];
    if (len == 0 || len > kMaxPayload) {
        failed_ = true;
        return false;
    }
    // The prefix stays unread until the whole frame is there. With 00 03 and two bytes buffered, 4
    // is less than 5 and pos_ stays; one more byte completes the frame and pos_ moves by 5.
    if (buffered() < 2 + len) return false;
    payload.assign(buf_.data() + pos_ + 2, len);
    pos_ += 2 + len;
    return true;
}

// The result is always 17 bytes: 4 for the magic, 8 for the token, 4 for seq and 1 for the kind.
std::string EncodeDatagram(const Datagram& d) {
    std::string s;
    PutU32(s, kUdpMagic);
    PutU64(s, d.token);
    PutU32(s, d.seq);
    PutU8(s, static_cast<uint8_t>(d.kind));
    return s;
}

bool DecodeDatagram(const uint8_t* data, size_t size, Datagram& out, std::string& error) {
    error.clear();
    if (size > kMaxDatagram) {
        error = "datagram too long";
        return false;
    }
    Reader r{data, size, &error};
    uint32_t magic = 0;
    uint8_t kind = 0;
    // token and seq go straight into `out` before the magic is checked, so `out` may only be used
    // when the result is true. Fewer than 17 bytes fail here as truncated.
    if (!r.U32(magic) || !r.U64(out.token) || !r.U32(out.seq) || !r.U8(kind)) return false;
    if (magic != kUdpMagic) return r.Fail("bad magic");
    // Tested on the raw byte so that only the three UdpKind values get through the cast below.
    if (kind < 1 || kind > 3) return r.Fail("unknown datagram kind");
    out.kind = static_cast<UdpKind>(kind);
    if (r.left != 0) return r.Fail("trailing bytes");
    return true;
}

}  // namespace host::net
