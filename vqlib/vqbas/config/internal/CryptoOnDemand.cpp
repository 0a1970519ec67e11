// The few OpenSSL functions the passwords and keys use (AccessLevel.cpp), with libcrypto opened
// on their first call instead of when the program starts. Every program and library holding this
// copy would otherwise load libcrypto and bind its thousands of own symbols before its first
// window, for a password that may never be typed. Each definition here is hidden (this is a copy
// library) and so takes the place of the OpenSSL one only inside the deliverable that holds it;
// libcrypto's own calls and any other user in the process keep the real ones.
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <dlfcn.h>

namespace {

// libcrypto, opened once and never closed (it registers its own clean-up at exit).
class CryptoLibrary {
public:
    static const CryptoLibrary& Get()
    {
        static const CryptoLibrary library;
        return library;
    }

    // The real function named `name`, or nullptr when libcrypto or the function is missing.
    template <typename Function>
    Function* Find(const char* name) const
    {
        return m_handle != nullptr ? reinterpret_cast<Function*>(::dlsym(m_handle, name)) : nullptr;
    }

private:
    CryptoLibrary() : m_handle(::dlopen(KV_CRYPTO_LIBRARY, RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE)) {}

    void* m_handle;
};

// The real function of `name` with the type of `ours`, looked up once.
#define KV_REAL_CRYPTO(ours) static auto* const real = CryptoLibrary::Get().Find<decltype(ours)>(#ours)

}  // namespace

extern "C" {

int PKCS5_PBKDF2_HMAC(const char* pass, int passlen, const unsigned char* salt, int saltlen, int iter,
                      const EVP_MD* digest, int keylen, unsigned char* out)
{
    KV_REAL_CRYPTO(PKCS5_PBKDF2_HMAC);
    return real != nullptr ? real(pass, passlen, salt, saltlen, iter, digest, keylen, out) : 0;
}

const EVP_MD* EVP_sha256(void)
{
    KV_REAL_CRYPTO(EVP_sha256);
    return real != nullptr ? real() : nullptr;
}

unsigned char* HMAC(const EVP_MD* evp_md, const void* key, int key_len, const unsigned char* data, size_t data_len,
                    unsigned char* md, unsigned int* md_len)
{
    KV_REAL_CRYPTO(HMAC);
    return real != nullptr ? real(evp_md, key, key_len, data, data_len, md, md_len) : nullptr;
}

int RAND_bytes(unsigned char* buf, int num)
{
    KV_REAL_CRYPTO(RAND_bytes);
    return real != nullptr ? real(buf, num) : 0;
}

// Without libcrypto nothing compares equal: no key or password check passes by accident.
int CRYPTO_memcmp(const void* in_a, const void* in_b, size_t len)
{
    KV_REAL_CRYPTO(CRYPTO_memcmp);
    return real != nullptr ? real(in_a, in_b, len) : 1;
}

}  // extern "C"

#undef KV_REAL_CRYPTO
