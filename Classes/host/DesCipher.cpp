/*
 * Runs DES over whole strings through OpenSSL's EVP interface. Both directions share one helper
 * that checks the key, fetches the cipher once for the process and works in a buffer of its own.
 * The caller's output is replaced only on success.
 */
#include "host/DesCipher.h"

#include <mutex>

#include <openssl/evp.h>
#include <openssl/provider.h>

#include "engine/Log.h"

namespace host {

namespace {

// DES sits in OpenSSL's legacy provider: load it into a library context of
// our own so the rest of the process keeps the default set.
EVP_CIPHER* desCipher() {
    static std::once_flag once;
    static OSSL_LIB_CTX* context = nullptr;  // kept for the process, as the cipher is
    static EVP_CIPHER* cipher = nullptr;
    // Runs once even when several threads arrive together. A failed load is final: the cipher
    // stays null and later calls fail without trying again.
    std::call_once(once, [] {
        context = OSSL_LIB_CTX_new();
        if (!context || !OSSL_PROVIDER_load(context, "legacy") || !OSSL_PROVIDER_load(context, "default")) {
            engine::log("DES cipher unavailable: OpenSSL's legacy provider did not load");
            return;
        }
        cipher = EVP_CIPHER_fetch(context, "DES-ECB", nullptr);
        if (!cipher) engine::log("DES cipher unavailable in OpenSSL");
    });
    return cipher;
}

bool run(bool encrypt, const std::string& in, const std::string& key, std::string& out) {
    if (key.size() != DesCipher::KEY_SIZE) return false;
    EVP_CIPHER* cipher = desCipher();
    if (!cipher) return false;
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    if (!context) return false;
    // Padding adds up to one 8-byte block, so the output can outgrow the input: 16 bytes encipher
    // to 24. The buffer leaves two blocks of room.
    std::string buffer(in.size() + 2 * DesCipher::KEY_SIZE, '\0');
    int written = 0;
    int tail = 0;
    const bool ok =
        EVP_CipherInit_ex2(context, cipher, reinterpret_cast<const unsigned char*>(key.data()), nullptr,
                           encrypt ? 1 : 0, nullptr) == 1 &&
        EVP_CipherUpdate(context, reinterpret_cast<unsigned char*>(&buffer[0]), &written,
                         reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size())) == 1 &&
        EVP_CipherFinal_ex(context, reinterpret_cast<unsigned char*>(&buffer[0]) + written, &tail) == 1;
    EVP_CIPHER_CTX_free(context);
    if (!ok) return false;
    // Cuts the spare room off, leaving just the bytes produced.
    buffer.resize(static_cast<std::size_t>(written + tail));
    out.swap(buffer);
    return true;
}

}  // namespace

bool DesCipher::decrypt(const std::string& cipherText, const std::string& key, std::string& plainText) {
    return run(false, cipherText, key, plainText);
}

bool DesCipher::encrypt(const std::string& plainText, const std::string& key, std::string& cipherText) {
    return run(true, plainText, key, cipherText);
}

}  // namespace host
