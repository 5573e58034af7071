/*
 * Makes a key pair and a certificate signed with that same key, and returns both as PEM text. The
 * OpenSSL objects are held by owning pointers, so a step that throws midway still frees what was
 * made before it. The certificate is filled in first and signed last, because the signature covers
 * its fields and extensions.
 */
#include "support/SelfSignedCertificate.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace vellory::testing {

namespace {

// Turns an OpenSSL free function into a deleter type, so the owning pointers below need no stored
// function pointer.
template<class T, void (*Free)(T*)> struct Freer {
    void operator()(T* value) const { Free(value); }
};
using Key = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Freer<X509, X509_free>>;
using Extension = std::unique_ptr<X509_EXTENSION, Freer<X509_EXTENSION, X509_EXTENSION_free>>;
using Memory = std::unique_ptr<BIO, Freer<BIO, BIO_free_all>>;

void check(bool ok, const char* step)
{
    if (!ok)
        throw std::runtime_error(std::string("Could not make the test certificate: ") + step);
}

// The certificate is passed as both issuer and subject, as it signs itself. X509_add_ext adds a
// copy at the end of the list, so the extension made here is still freed here.
void addExtension(X509* certificate, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    Extension extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    check(extension && X509_add_ext(certificate, extension.get(), -1) == 1, "extension");
}

template<class Write> std::string pem(Write write)
{
    Memory memory(BIO_new(BIO_s_mem()));
    check(memory && write(memory.get()) == 1, "PEM");
    // The data pointer looks into the memory BIO's own buffer, so the text is copied out before
    // the BIO is freed on return.
    char* data = nullptr;
    const long length = BIO_get_mem_data(memory.get(), &data);
    return std::string(data, static_cast<std::size_t>(length));
}

} // namespace

SelfSignedCertificate SelfSignedCertificate::make()
{
    Key key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key");
    Certificate certificate(X509_new());
    check(certificate && X509_set_version(certificate.get(), X509_VERSION_3) == 1, "version");
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
    // Validity starts an hour ago, so a certificate just made is already valid, and ends 24 hours
    // from now.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 24 * 3600);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(
        name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject are the same name, as a self-signed certificate needs.
    check(X509_set_issuer_name(certificate.get(), name) == 1, "issuer");
    check(X509_set_pubkey(certificate.get(), key.get()) == 1, "public key");
    addExtension(certificate.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(certificate.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    // "hash" derives the identifier from the certificate's public key, so the key has to be set
    // before this.
    addExtension(certificate.get(), NID_subject_key_identifier, "hash");
    addExtension(certificate.get(), NID_subject_alt_name, "IP:127.0.0.1");
    // X509_sign returns the signature's size, not 1, hence the test for more than 0.
    check(X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0, "signature");

    return {.certificatePEM = pem([&](BIO* out) { return PEM_write_bio_X509(out, certificate.get()); }),
        .privateKeyPEM = pem([&](BIO* out) {
            // With no cipher given, the key is written unencrypted and needs no passphrase to
            // load.
            return PEM_write_bio_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
        })};
}

} // namespace vellory::testing
