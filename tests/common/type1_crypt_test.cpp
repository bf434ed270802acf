// The unrolled block decryption must give the bytes and the key that the
// byte-at-a-time decryption gives, for every length and start key.
#include "type1_crypt.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

TEST(DecryptBytes, AgreesWithOneByteAtATime) {
    std::mt19937 random(12345);
    for (std::size_t length = 0; length <= 67; ++length) {
        for (std::uint16_t start : {std::uint16_t{55665}, std::uint16_t{4330}, std::uint16_t{0}, std::uint16_t{65535},
                                    static_cast<std::uint16_t>(random())}) {
            std::vector<unsigned char> cipher(length);
            for (auto& b : cipher) b = static_cast<unsigned char>(random());
            std::vector<unsigned char> expected = cipher;
            std::uint16_t expected_key = start;
            for (auto& b : expected) b = decrypt_byte(b, expected_key);
            std::vector<unsigned char> block = cipher;
            std::uint16_t key = start;
            decrypt_bytes(block.data(), block.size(), key);
            ASSERT_EQ(block, expected) << "length " << length << ", key " << start;
            ASSERT_EQ(key, expected_key) << "length " << length << ", key " << start;
        }
    }
}

TEST(DecryptBytes, KnownEexecStart) {
    // "Hello" encrypted with the eexec key 55665 by the format's rule
    // c = p ^ (r >> 8); r = (c + r) * 52845 + 22719.
    const unsigned char plain[] = {'H', 'e', 'l', 'l', 'o'};
    unsigned char bytes[5];
    std::uint16_t r = 55665;
    for (int i = 0; i < 5; ++i) {
        bytes[i] = static_cast<unsigned char>(plain[i] ^ (r >> 8));
        r = static_cast<std::uint16_t>((bytes[i] + r) * 52845u + 22719u);
    }
    std::uint16_t key = 55665;
    decrypt_bytes(bytes, 5, key);
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 5), std::vector<unsigned char>(plain, plain + 5));
    EXPECT_EQ(key, r);
}

}  // namespace
