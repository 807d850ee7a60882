// Bad input to the host's readers: JSON past its limits, files that are not files, pictures that
// lie about their size, and text echoed back in messages. Each is refused with a message, never
// a crash, a hang or a huge allocation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "host/core/JsonRead.h"
#include "host/core/Resources.h"
#include "host/core/Texture.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

using namespace host;
namespace fs = std::filesystem;

namespace {

// Feeds malformed and oversized input to the JSON, file, picture and echo helpers and checks the
// refusal and, where one is given, the start of its message. The JSON and echo tests work on
// strings in memory, with Nested building brackets to a chosen depth. Tests on the Files fixture
// get a temporary folder that is also the content root, so Resources::Load finds what the test has
// just written. A few accepted inputs stand beside the refused ones.
std::string Nested(size_t depth, const std::string& open, const std::string& close) {
    std::string s;
    for (size_t k = 0; k < depth; ++k) s += open;
    for (size_t k = 0; k < depth; ++k) s += close;
    return s;
}

TEST(ReadJson, RefusesWhatNoAuthoredFileHasWithThePlace) {
    struct Case {
        std::string text;
        std::string error;  // the start of the message
    };
    // Lines and columns count from 1: the second line of the third text is a space, 3, comma,
    // comma, so the surplus comma is column 4. The 50,000 nested objects take 16 bytes a level,
    // 800,000 in all, which is under the 4,194,304-byte cap, so depth is what refuses them.
    const Case cases[] = {
        {"{\"a\": 1, \"b\": {\"c\": 2, \"c\": 3}}", "F: /b/c: the key appears twice in its object"},
        {"{\"a\": [1, 2, {\"x\": 1e999}]}", "F: /a/2/x: number overflow"},
        {"[1, 2,\n 3,, 4]", "F: line 2, column 4: not JSON (syntax error"},
        {"", "F: line 1, column 1: not JSON (syntax error"},
        {Nested(65, "[", "]"), "F: /0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0"},
        // 50,000 nested children: refused at the depth cap before anything recurses.
        {Nested(50000, "{\"children\": [", "]}"), "F: /children/0/children/0/"},
        {std::string(5u << 20, ' '), "F: 5242880 bytes, more than the 4194304"},
    };
    for (const Case& c : cases) {
        nlohmann::json doc;
        std::string error;
        EXPECT_FALSE(ReadJson(c.text, "F", doc, error)) << c.text.substr(0, 40);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test and the rest of the message may vary.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
        EXPECT_LT(error.size(), 400u);
    }
    nlohmann::json doc;
    std::string error;
    // 64 levels is the deepest nesting accepted, one less than the refused case above.
    ASSERT_TRUE(ReadJson(Nested(64, "[", "]"), "F", doc, error)) << error;
    ASSERT_TRUE(ReadJson("[{\"a\": 1}, {\"a\": 2}]", "F", doc, error)) << error;  // same key, other objects
    EXPECT_EQ(doc[1]["a"], 2);
}

TEST(ReadJson, NumbersConvertOnlyWhenTheyFit) {
    struct Case {
        const char* json;
        bool isInt, isFloat;
    };
    // 4294967296 is 2^32, too big for the int32 range but exact as a float. 9223372036854775808 is
    // 2^63, one past the largest int64_t, so it must be refused and not wrap to a negative. 1e39
    // is a finite double but lies beyond the largest float, about 3.4e38.
    const Case cases[] = {
        {"7", true, true},           {"-2147483648", true, true},  {"4294967296", false, true},
        {"9223372036854775808", false, true}, {"1.5", false, true}, {"1e39", false, false},
        {"-3.5e38", false, false},   {"\"7\"", false, false},      {"true", false, false},
    };
    for (const Case& c : cases) {
        nlohmann::json j = nlohmann::json::parse(c.json);
        int64_t i = 0;
        float f = 0;
        EXPECT_EQ(JsonInt(j, INT32_MIN, INT32_MAX, i), c.isInt) << c.json;
        EXPECT_EQ(JsonFloat(j, f), c.isFloat) << c.json;
    }
}

class Files : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder; remove_all clears what an earlier process with the same id left.
        dir = fs::temp_directory_path() / ("skirmora_badinput_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "Sprites");
        Resources::SetContentRoot(dir.string());
    }
    void TearDown() override {
        Resources::SetContentRoot("");
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The temporary stream closes at the end of the statement, so the bytes are in the file when
    // Write returns. The parent folder must exist, since ofstream does not create it.
    void Write(const std::string& rel, const std::string& bytes) {
        std::ofstream(dir / rel, std::ios::binary) << bytes;
    }
    fs::path dir;
};

TEST_F(Files, OnlyRegularFilesWithinTheCapAreRead) {
    Write("small.txt", "hello");
    ASSERT_EQ(::mkfifo((dir / "fifo.txt").c_str(), 0600), 0);
    fs::create_directories(dir / "folder.txt");
    struct Case {
        std::string file;
        size_t cap;
        const char* error;
    };
    const Case cases[] = {
        {(dir / "fifo.txt").string(), 100, "is not a regular file"},  // never waits for a writer
        {"/dev/zero", 100, "is not a regular file"},                   // never reads forever
        {(dir / "folder.txt").string(), 100, "is a folder, not a file"},
        {(dir / "small.txt").string(), 4, "is 5 bytes, more than the 4"},
        {(dir / "none.txt").string(), 100, "cannot be opened"},
    };
    for (const Case& c : cases) {
        std::string out, error;
        EXPECT_FALSE(ReadRegularFile(c.file, c.cap, out, error)) << c.file;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.file << ": " << error;
        EXPECT_TRUE(out.empty());
    }
    std::string out, error;
    // The same 5-byte file passes with a cap of 5, so the cap is inclusive.
    ASSERT_TRUE(ReadRegularFile((dir / "small.txt").string(), 5, out, error)) << error;
    EXPECT_EQ(out, "hello");
}

// Reads two digits per byte, so "ffd8" gives the bytes 255 and 216; a lone last digit is dropped.
std::string Hex(const char* hex) {
    std::string out;
    for (size_t k = 0; hex[k] && hex[k + 1]; k += 2) out += static_cast<char>(std::stoi(std::string(hex + k, 2), nullptr, 16));
    return out;
}

TEST_F(Files, PicturesAreOnlyPngWithinTheCaps) {
    // A 20-byte TGA header claiming 65,535 x 3,841 pixels.
    std::string tga = Hex("000002000000000000000000ffff010f2000") + std::string(2, '\0');
    // A PNG header claiming 8,193 x 1 and one claiming 5,000 x 5,000 (25 million pixels).
    auto pngHeader = [](uint32_t w, uint32_t h) {
        std::string s = Hex("89504e470d0a1a0a0000000d49484452");
        // Writes each value with its highest byte first, as PNG stores it: 8193 is 0x2001 and
        // becomes 00 00 20 01.
        for (uint32_t v : {w, h})
            for (int b = 3; b >= 0; --b) s += static_cast<char>((v >> (8 * b)) & 0xff);
        return s + Hex("0806000000") + std::string(4, '\0');
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // 8193 is one past the width cap, while 5000 is inside it and only the pixel count is too
    // high. The built header is 33 bytes, so cutting it to 30 ends it inside its last four.
    const Case cases[] = {
        {"16-bit PNM that read past its buffer", Hex("5036350a0a32360a32333235b216")},
        {"31-byte JPEG", Hex("ffd8ffc400140000000000000000000000000000000000000000ffda0008")},
        {"TGA of 2 GB", tga},
        {"BMP", Hex("424d3e000000000000003600000028000000010000000100000001002000")},
        {"PNG wider than 8192", pngHeader(8193, 1)},
        {"PNG of 25 million pixels", pngHeader(5000, 5000)},
        {"empty", ""},
        // Found by the picture fuzz target: an empty first image data chunk.
        {"PNG with an empty IDAT",
         Hex("89504e470d0a1a0a0000000d49484452000000030000000208020000001216f14d00000000494441"
             "54789c6c60d008a8ff5c0003841f037a7e781cf210dfe5dd01450f07ae3a6acd9d3a0000000000000049454e44ae3a6082")},
        // A zero-length first IDAT chunk: the decoder would copy into a buffer it has not made.
        {"PNG with an empty first data chunk",
         Hex("89504e470d0a1a0a0000000d4948445200000004000000040806000000010000000000000049444154789c014400bbff0000"
             "285078a0c8f040ff00072f577f0a0000000d4948445200000004000000040806000000a9f19e7e8000004f49444154789c01"
             "4400bbff0000e3ba8ab8011ca1410a1a0a0000000de01dfe0000000049454e44ae426082")},
        {"PNG cut short", pngHeader(4, 4).substr(0, 30)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(Texture::Decode(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), "x")) << c.what;

    const unsigned char rgba[4] = {1, 2, 3, 4};
    ASSERT_TRUE(stbi_write_png((dir / "Sprites" / "dot.png").c_str(), 1, 1, 4, rgba, 4));
    Write("Sprites/big.tga", tga);
    EXPECT_TRUE(Resources::Load<Texture>("Sprites/dot"));
    EXPECT_FALSE(Resources::Load<Texture>("Sprites/big.tga"));
    EXPECT_FALSE(Texture::LoadFile("/dev/zero"));
}

TEST(Echo, ShortensAndStripsControlCharacters) {
    struct Case {
        std::string in;
        size_t max;
        std::string out;
    };
    // Only the control byte itself becomes a question mark; the printable rest of an escape
    // sequence stays. The dots come on top of the maximum, so 100 letters cut to 10 give 13
    // characters. A valid two-byte control character gives one mark, while broken UTF-8 gives one
    // for each byte. The literal before "31m" is split because a hex escape would otherwise take
    // in the digits 3 and 1.
    const Case cases[] = {
        {"Knight", 60, "Knight"},
        {"\x1b[2J\x1b]0;title\x07ok", 60, "?[2J?]0;title?ok"},
        {"line\nbreak\ttab\r", 60, "line?break?tab?"},
        {std::string(100, 'a'), 10, "aaaaaaaaaa..."},
        {"\xe9\xa8\x8e\xe5\xa3\xab", 60, "\xe9\xa8\x8e\xe5\xa3\xab"},  // whole UTF-8 kept
        {"\xc2\x9b" "31m", 60, "?31m"},                                  // the 8-bit escape goes
        {"\xff\xfe", 60, "??"},
        {"\xe9\xa8", 60, "??"},                                          // cut sequence
    };
    for (const Case& c : cases) EXPECT_EQ(Echo(c.in, c.max), c.out) << c.in;
}

}  // namespace
