#pragma once
// The cipher a Java host gets for an 8-byte key by default: DES in ECB mode
// with PKCS#5 padding. The desktop host deciphers project text with it;
// tools and tests encipher with it.

#include <string>

namespace host {

class DesCipher {
public:
    static constexpr std::size_t KEY_SIZE = 8;

    // False for a key that is not 8 bytes, for input that is not whole
    // blocks or whose padding is wrong (a wrong key, usually).
    static bool decrypt(const std::string& cipherText, const std::string& key, std::string& plainText);
    static bool encrypt(const std::string& plainText, const std::string& key, std::string& cipherText);
};

}  // namespace host
