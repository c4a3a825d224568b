/*
 * Makes a throwaway certificate authority with OpenSSL and signs server and client certificates
 * with it. The TestCa constructor builds a self-signed certificate and keeps its key; issue() then
 * creates a new key and certificate on each call and signs with that stored key. Results leave as
 * PEM text, which pkcs12() and common_name_of() parse again. A step that fails its check() throws.
 */
#include "tests/peers/test_ca.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace korva::peers {

namespace {

struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
using Bio = std::unique_ptr<BIO, BioFree>;

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test CA: ") + what);
}

// The pointer leads into the BIO's own memory, so the bytes are copied before the BIO is freed.
// The length is needed because PKCS#12 data can hold zero bytes.
std::string bio_text(BIO* b) {
    char* data = nullptr;
    const long n = BIO_get_mem_data(b, &data);
    return std::string(data, static_cast<size_t>(n));
}

std::string cert_to_pem(X509* cert) {
    Bio b(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_X509(b.get(), cert) == 1, "write certificate");
    return bio_text(b.get());
}

std::string key_to_pem(EVP_PKEY* key) {
    Bio b(BIO_new(BIO_s_mem()));
    // No cipher is given, so the key is written unencrypted.
    check(PEM_write_bio_PrivateKey(b.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
          "write key");
    return bio_text(b.get());
}

// The context supplies the keys behind computed values: hash uses the subject's public key, and
// keyid copies the issuer's key identifier. The public key must therefore be set before this is
// called.
void add_ext(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    check(ext != nullptr, "extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

long next_serial() {
    // Serials start at 1001 and stay distinct within the process, even across authorities.
    static std::atomic<long> serial{1000};
    return ++serial;
}

X509* new_cert(EVP_PKEY* key, const std::string& cn) {
    X509* cert = X509_new();
    // The field counts from zero: 2 means version 3, which extensions need.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), next_serial());
    // Valid from an hour ago, so a slightly slow clock does not refuse it, until 24 hours from
    // now.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Korva Tests"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
    return cert;
}

}  // namespace

std::string IssuedCertificate::pkcs12(const std::string& password) const {
    Bio cb(BIO_new_mem_buf(cert_pem.data(), static_cast<int>(cert_pem.size())));
    Bio kb(BIO_new_mem_buf(key_pem.data(), static_cast<int>(key_pem.size())));
    X509* cert = PEM_read_bio_X509(cb.get(), nullptr, nullptr, nullptr);
    EVP_PKEY* key = PEM_read_bio_PrivateKey(kb.get(), nullptr, nullptr, nullptr);
    check(cert && key, "read certificate for PKCS#12");
    // No chain goes in, and the zeros take the library's default algorithms and iteration counts.
    PKCS12* p12 = PKCS12_create(password.c_str(), "client", key, cert, nullptr, 0, 0, 0, 0, 0);
    check(p12 != nullptr, "PKCS#12");
    Bio out(BIO_new(BIO_s_mem()));
    i2d_PKCS12_bio(out.get(), p12);
    PKCS12_free(p12);
    X509_free(cert);
    EVP_PKEY_free(key);
    return bio_text(out.get());
}

TestCa::TestCa(const std::string& common_name) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    check(key != nullptr, "CA key");
    X509* cert = new_cert(key, common_name);
    X509_set_issuer_name(cert, X509_get_subject_name(cert));
    add_ext(cert, cert, NID_basic_constraints, "critical,CA:TRUE");
    add_ext(cert, cert, NID_key_usage, "critical,keyCertSign,cRLSign");
    add_ext(cert, cert, NID_subject_key_identifier, "hash");
    // Signed last, because the signature covers the extensions.
    check(X509_sign(cert, key, EVP_sha256()) > 0, "sign CA");
    key_ = key;
    cert_ = cert;
    ca_.cert_pem = cert_to_pem(cert);
    ca_.key_pem = key_to_pem(key);
}

TestCa::~TestCa() {
    X509_free(static_cast<X509*>(cert_));
    EVP_PKEY_free(static_cast<EVP_PKEY*>(key_));
}

IssuedCertificate TestCa::issue(const std::string& common_name,
                                const std::vector<std::string>& names, bool server) const {
    auto* ca_cert = static_cast<X509*>(cert_);
    EVP_PKEY* key = EVP_EC_gen("P-256");
    check(key != nullptr, "key");
    X509* cert = new_cert(key, common_name);
    X509_set_issuer_name(cert, X509_get_subject_name(ca_cert));
    add_ext(cert, ca_cert, NID_basic_constraints, "critical,CA:FALSE");
    add_ext(cert, ca_cert, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    // One purpose each: a peer that checks it refuses a client certificate offered by a server,
    // and the reverse.
    add_ext(cert, ca_cert, NID_ext_key_usage, server ? "serverAuth" : "clientAuth");
    add_ext(cert, ca_cert, NID_subject_key_identifier, "hash");
    // Copied from the CA's subject key identifier, which the constructor added.
    add_ext(cert, ca_cert, NID_authority_key_identifier, "keyid:always");
    if (!names.empty()) {
        std::string san;
        // Joins the names into one value, such as DNS:a,DNS:b. Client certificates pass no names
        // and get no such extension.
        for (const auto& n : names)
            san += (san.empty() ? "" : ",") + n;
        add_ext(cert, ca_cert, NID_subject_alt_name, san);
    }
    check(X509_sign(cert, static_cast<EVP_PKEY*>(key_), EVP_sha256()) > 0, "sign");
    IssuedCertificate out{cert_to_pem(cert), key_to_pem(key)};
    X509_free(cert);
    EVP_PKEY_free(key);
    return out;
}

IssuedCertificate TestCa::issue_server(const std::string& common_name,
                                       const std::vector<std::string>& names) const {
    return issue(common_name, names, true);
}

IssuedCertificate TestCa::issue_client(const std::string& common_name) const {
    return issue(common_name, {}, false);
}

std::string common_name_of(const std::string& cert_pem) {
    Bio b(BIO_new_mem_buf(cert_pem.data(), static_cast<int>(cert_pem.size())));
    X509* cert = PEM_read_bio_X509(b.get(), nullptr, nullptr, nullptr);
    if (!cert) return {};
    // Zeroed, so a certificate without a common name gives an empty string; a longer name is cut
    // to 255 bytes.
    char buf[256] = {0};
    X509_NAME_get_text_by_NID(X509_get_subject_name(cert), NID_commonName, buf, sizeof buf);
    X509_free(cert);
    return buf;
}

}  // namespace korva::peers
