// The shared wire format: what goes out comes back, and hostile bytes are refused, never trusted.
#include <gtest/gtest.h>

#include "host/net/Wire.h"

using namespace host::net;

namespace {

// Mixes a negative int, a long too wide for 32 bits, a bool and a name with a non-ASCII letter, so
// that a lost sign, cut-off high bytes or a length counted in letters instead of bytes shows when
// the decoded copy is compared.
Message Sample(MsgKind kind) {
    Message m;
    m.kind = kind;
    m.a = "CLIENT.ADD_ARMY";
    m.toRoom = true;
    m.roomId = 7;
    m.params.PutInt("QUAD_ID", 2);
    m.params.PutInt("COLUMN", -3);
    m.params.PutLong("SEED", -1234567890123LL);
    m.params.PutBool("B", true);
    m.params.PutUtfString("NAME", "Zoë");
    return m;
}

// Passes the size explicitly, so zero bytes inside a payload count like any others.
bool Decode(const std::string& s, Message& m, std::string& error) {
    return DecodePayload(reinterpret_cast<const uint8_t*>(s.data()), s.size(), m, error);
}

}  // namespace

TEST(Wire, EveryKindRoundTrips) {
    std::vector<Message> all;
    Message login;
    login.kind = MsgKind::Login;
    login.a = "Vorlane";
    all.push_back(login);
    all.push_back(Sample(MsgKind::ExtRequest));
    Message resp = Sample(MsgKind::ExtRequest);
    resp.kind = MsgKind::ExtResponse;
    // A response's bytes hold the command and the parameters but no room, so these fields take the
    // values a decoded response is expected to have; leaving Sample's true and 7 would fail the
    // comparison.
    resp.toRoom = false;
    resp.roomId = -1;
    all.push_back(resp);
    Message ok;
    ok.kind = MsgKind::LoginOk;
    ok.userId = 42;
    ok.a = "Guest#42";
    // The top bit of each half is set, so truncation to 32 bits or a sign extension would change
    // the token.
    ok.token = 0xDEADBEEFCAFEF00Dull;
    all.push_back(ok);
    Message joined;
    joined.kind = MsgKind::RoomJoined;
    joined.roomId = 3;
    joined.a = "Room_3";
    all.push_back(joined);
    for (MsgKind k : {MsgKind::JoinRoom, MsgKind::LoginError, MsgKind::RoomJoinError, MsgKind::Kick}) {
        Message t;
        t.kind = k;
        t.a = "text";
        all.push_back(t);
    }
    for (MsgKind k : {MsgKind::Ping, MsgKind::Pong}) {
        Message t;
        t.kind = k;
        all.push_back(t);
    }
    // Messages are compared as a whole, so fields that a kind does not send must come back at
    // their defaults too.
    for (const Message& m : all) {
        std::string payload, error;
        ASSERT_TRUE(EncodePayload(m, payload)) << int(m.kind);
        Message back;
        ASSERT_TRUE(Decode(payload, back, error)) << int(m.kind) << ": " << error;
        EXPECT_EQ(back, m) << int(m.kind);
    }
}

TEST(Wire, RefusesTruncatedAndTrailingBytes) {
    std::string payload, error;
    ASSERT_TRUE(EncodePayload(Sample(MsgKind::ExtRequest), payload));
    Message m;
    // Every proper prefix is refused, as is one extra byte.
    for (size_t n = 0; n < payload.size(); ++n)
        EXPECT_FALSE(Decode(payload.substr(0, n), m, error)) << n;
    EXPECT_FALSE(Decode(payload + "x", m, error));
    EXPECT_EQ(error, "trailing bytes");
}

TEST(Wire, RefusesLengthsPastTheLimitsAndBadValues) {
    // The byte strings are built with explicit lengths because the literals contain zero bytes,
    // where a plain C string would end. Some literals are also split before the letter C: it is a
    // hex digit and would otherwise be read as part of the escape in front of it.
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    // ExtResponse: kind 0x83, command "C", then params.
    std::string head = std::string("\x83\x00\x01" "C", 4);
    // Strings carry a two-byte length, high byte first: 00 09 claims nine bytes where one is left.
    // 10 00 claims 4096 with nothing behind it, yet the expected error is the limit, so that check
    // has to come before the one for remaining bytes. Likewise the count 0x21, which is 33, is
    // refused before any parameter is read.
    std::vector<Case> cases = {
        {"unknown kind", std::string("\x40", 1), "unknown message kind"},
        {"string claims more than is left", std::string("\x83\x00\x09" "C", 4), "string past end"},
        {"string over the limit", std::string("\x83\x10\x00", 3), "string too long"},
        {"too many parameters", head + std::string("\x21", 1), "too many parameters"},
        {"unknown parameter type", head + std::string("\x01\x00\x01K\x09", 5), "unknown parameter type"},
        {"bool other than 0 or 1", head + std::string("\x01\x00\x01K\x03\x02", 6), "bad bool"},
        {"repeated key", head + std::string("\x02\x00\x01K\x03\x01\x00\x01K\x03\x00", 11), "repeated key"},
        {"empty key", head + std::string("\x01\x00\x00\x03\x01", 5), "empty key"},
        {"room flag other than 0 or 1", std::string("\x02\x00\x01" "C\x05\x00\x00\x00\x00\x00", 10), "bad room flag"},
    };
    for (const Case& c : cases) {
        Message m;
        std::string error;
        EXPECT_FALSE(Decode(c.bytes, m, error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
    std::string big(kMaxPayload + 1, '\x04');
    Message m;
    std::string error;
    EXPECT_FALSE(Decode(big, m, error));
}

TEST(Wire, EncoderRefusesWhatDoesNotFit) {
    Message m;
    m.kind = MsgKind::ExtResponse;
    m.a = "X";
    std::string payload;
    m.params.PutUtfString("T", std::string(kMaxString + 1, 'a'));
    EXPECT_FALSE(EncodePayload(m, payload));
    // Four strings at the limit are over the frame.
    m.params = Params();
    for (const char* k : {"a", "b", "c", "d"}) m.params.PutUtfString(k, std::string(kMaxString, 'a'));
    EXPECT_FALSE(EncodePayload(m, payload));
    m.params = Params();
    // The loop includes kMaxParams itself, which gives one parameter too many; the keys differ so
    // that none replaces another.
    for (int i = 0; i <= int(kMaxParams); ++i) m.params.PutInt("k" + std::to_string(i), i);
    EXPECT_FALSE(EncodePayload(m, payload));
}

TEST(Wire, FrameReaderCutsAStreamFedByteByByte) {
    std::string stream, f;
    for (int i = 0; i < 3; ++i) {
        Message m = Sample(MsgKind::ExtRequest);
        // Numbers the frames, so the last one received can be recognised below.
        m.roomId = i;
        ASSERT_TRUE(EncodeFrame(m, f));
        stream += f;
    }
    FrameReader r;
    std::vector<Message> got;
    for (char c : stream) {
        r.Feed(reinterpret_cast<const uint8_t*>(&c), 1);
        std::string payload, error;
        // Next returns false until the last byte of a frame has arrived; the loop then drains
        // whatever is ready.
        while (r.Next(payload)) {
            Message m;
            ASSERT_TRUE(Decode(payload, m, error)) << error;
            got.push_back(m);
        }
    }
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2].roomId, 2);
    EXPECT_FALSE(r.failed());
    EXPECT_EQ(r.buffered(), 0u);
}

TEST(Wire, FrameReaderIsPoisonedByAZeroOrOversizedLength) {
    for (std::string bad : {std::string("\x00\x00", 2), std::string("\x0f\xff", 2), std::string("\xff\xff", 2)}) {
        FrameReader r;
        r.Feed(reinterpret_cast<const uint8_t*>(bad.data()), bad.size());
        std::string payload;
        EXPECT_FALSE(r.Next(payload));
        // Next also returns false while a frame is merely incomplete; failed() tells a rejected
        // length apart from waiting for more bytes.
        EXPECT_TRUE(r.failed());
        // Nothing gets through afterwards, however good.
        std::string good;
        Message ping;
        ASSERT_TRUE(EncodeFrame(ping, good));
        r.Feed(reinterpret_cast<const uint8_t*>(good.data()), good.size());
        EXPECT_FALSE(r.Next(payload));
    }
}

TEST(Wire, DatagramsRoundTripAndRefuseForeignBytes) {
    // The eight token bytes all differ, so a swapped or dropped one cannot go unnoticed.
    Datagram d{0x0102030405060708ull, 9, UdpKind::InitOk};
    std::string s = EncodeDatagram(d);
    Datagram back;
    std::string error;
    ASSERT_TRUE(DecodeDatagram(reinterpret_cast<const uint8_t*>(s.data()), s.size(), back, error));
    EXPECT_EQ(back.token, d.token);
    EXPECT_EQ(back.seq, 9u);
    EXPECT_EQ(back.kind, UdpKind::InitOk);
    std::string wrongMagic = s;
    wrongMagic[0] = 'X';
    EXPECT_FALSE(DecodeDatagram(reinterpret_cast<const uint8_t*>(wrongMagic.data()), wrongMagic.size(), back, error));
    std::string badKind = s;
    // The kind is the last byte of a datagram, and 7 must not be accepted as one.
    badKind.back() = 7;
    EXPECT_FALSE(DecodeDatagram(reinterpret_cast<const uint8_t*>(badKind.data()), badKind.size(), back, error));
    EXPECT_FALSE(DecodeDatagram(reinterpret_cast<const uint8_t*>(s.data()), s.size() - 1, back, error));
}
