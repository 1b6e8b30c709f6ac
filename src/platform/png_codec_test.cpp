/*
 * Checks that textures survive encoding and decoding pixel for pixel, in memory and through a
 * file, and that bad input gives no texture but a reason. Pattern() supplies the image for the
 * round trips and the valid bytes that the failure cases damage.
 */
#include "platform/png_codec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace platform {
namespace {

Texture Pattern() {
    // The sides differ and no two pixels are equal, so swapped dimensions, a flip or a mirrored
    // row would change the comparison. Alpha varies as well, which shows colours altered by
    // transparency.
    Texture t(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            t.SetPixel(x, y,
                       {static_cast<uint8_t>(x * 50), static_cast<uint8_t>(y * 100), 7,
                        static_cast<uint8_t>(255 - x * 60)});
    return t;
}

TEST(PngCodec, RoundTripKeepsEveryPixelAndTheOrientation) {
    const Texture original = Pattern();
    const std::vector<uint8_t> bytes = EncodePng(original);
    ASSERT_FALSE(bytes.empty());
    std::string error;
    const std::optional<Texture> decoded = DecodePng(bytes, &error);
    ASSERT_TRUE(decoded) << error;
    ASSERT_EQ(decoded->Width(), 5);
    ASSERT_EQ(decoded->Height(), 3);
    EXPECT_EQ(decoded->Pixels(), original.Pixels());
    // The far corner, worked out by hand: 4 * 50 = 200, 2 * 100 = 200, the constant 7, and 255 - 4
    // * 60 = 15.
    EXPECT_EQ(decoded->GetPixel(4, 2), (Color32{200, 200, 7, 15}));
}

TEST(PngCodec, FilesRoundTripAndMissingFilesFail) {
    const auto path =
        (std::filesystem::temp_directory_path() / "mirelune_png_codec_test.png").string();
    ASSERT_TRUE(WritePng(Pattern(), path));
    const std::optional<Texture> read = ReadPng(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Pixels(), Pattern().Pixels());
    // With the file removed, the same path now serves as the missing file.
    std::filesystem::remove(path);
    std::string error;
    EXPECT_FALSE(ReadPng(path, &error));
    EXPECT_NE(error.find(path), std::string::npos);
    // The texture encodes well here; it is opening a file in a folder that doesn't exist that
    // fails.
    EXPECT_FALSE(WritePng(Pattern(), "/nonexistent-folder/x.png", &error));
    EXPECT_TRUE(EncodePng(Texture()).empty());
}

// A PNG header claiming a huge image: valid signature, IHDR with a correct CRC.
std::vector<uint8_t> HugeHeader() {
    std::vector<uint8_t> b{0x89, 'P', 'N',  'G',  '\r', '\n', 0x1a, '\n', 0,    0,
                           0,    13,  'I',  'H',  'D',  'R',  0,    1,    0x86, 0xa0,
                           0,    1,   0x86, 0xa0, 8,    6,    0,    0,    0};
    uint32_t crc = 0xffffffffu;
    // A PNG chunk's CRC covers its type and data but not its length, so the sum skips the 8
    // signature bytes and the 4 length bytes.
    for (size_t i = 12; i < b.size(); ++i) {
        crc ^= b[i];
        // The subtraction gives all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xffffffffu;
    // PNG stores numbers with the most significant byte first.
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(crc >> s));
    return b;
}

TEST(PngCodec, BadDataGivesNothingAndAReason) {
    std::vector<uint8_t> valid = EncodePng(Pattern());
    std::vector<uint8_t> truncated(valid.begin(),
                                   valid.begin() + static_cast<long>(valid.size() / 2));
    std::vector<uint8_t> corrupted = valid;
    // Leaves the signature and the header chunk whole (8 + 25 = 33 bytes), and also the 12-byte
    // IEND chunk at the end, so the damage lies between them.
    for (size_t i = 40; i < corrupted.size() - 12; ++i) corrupted[i] ^= 0x5a;
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"signature only", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}},
        {"truncated", truncated},
        {"corrupted data", corrupted},
        {"huge header", HugeHeader()},
    };
    // Each failure must also explain itself, whichever stage of decoding rejects the data.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(DecodePng(c.bytes, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

}  // namespace
}  // namespace platform
