// Owning handles for the libcrypto objects of the Office decryptors, and a reusable hash context.
#pragma once

#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>

namespace adb::office::detail {

struct MdDeleter
{
    void operator()(EVP_MD *md) const { EVP_MD_free(md); }
};
struct MdCtxDeleter
{
    void operator()(EVP_MD_CTX *ctx) const { EVP_MD_CTX_free(ctx); }
};
struct CipherDeleter
{
    void operator()(EVP_CIPHER *cipher) const { EVP_CIPHER_free(cipher); }
};
struct CipherCtxDeleter
{
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using MdPtr = std::unique_ptr<EVP_MD, MdDeleter>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, MdCtxDeleter>;
using CipherPtr = std::unique_ptr<EVP_CIPHER, CipherDeleter>;
using CipherCtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

// One hash algorithm with a reusable context: the key derivation hashes up to ten million times.
class Hasher
{
public:
    bool init(const char *name)
    {
        md_.reset(EVP_MD_fetch(nullptr, name, nullptr));
        ctx_.reset(EVP_MD_CTX_new());
        return md_ && ctx_;
    }
    size_t size() const { return size_t(EVP_MD_get_size(md_.get())); }

    // `out` must hold size() bytes.
    bool hash(std::initializer_list<std::span<const uint8_t>> parts, uint8_t *out)
    {
        if (EVP_DigestInit_ex2(ctx_.get(), md_.get(), nullptr) != 1) {
            return false;
        }
        for (std::span<const uint8_t> part : parts) {
            if (EVP_DigestUpdate(ctx_.get(), part.data(), part.size()) != 1) {
                return false;
            }
        }
        unsigned int length = 0;
        return EVP_DigestFinal_ex(ctx_.get(), out, &length) == 1;
    }

private:
    MdPtr md_;
    MdCtxPtr ctx_;
};

} // namespace adb::office::detail
