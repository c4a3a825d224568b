/*
 * Converts private keys and certificates, given as PEM or DER, to PEM text, and builds signed
 * certificate requests. Input is told apart by pem(), parsed by OpenSSL, written to a memory BIO
 * and copied out by texto(). Both functions that need a private key obtain it through ler_chave.
 * OpenSSL objects are held in Ptr, so a throw half way still frees them.
 */
#include "banking/pix/tls_material.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

#include "platform/core/errors.h"

namespace korva::banking::pix {

namespace {

struct Libera {
    void operator()(BIO* b) const { BIO_free(b); }
    void operator()(X509* c) const { X509_free(c); }
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
    void operator()(X509_REQ* r) const { X509_REQ_free(r); }
};
template <class T>
using Ptr = std::unique_ptr<T, Libera>;

// The BIO reads straight from s without copying it, so s must outlive the BIO.
Ptr<BIO> ler(const std::string& s) {
    return Ptr<BIO>(BIO_new_mem_buf(s.data(), static_cast<int>(s.size())));
}

// Memory that OpenSSL wipes when it is freed: keys pass through it.
Ptr<BIO> saida() {
    return Ptr<BIO>(BIO_new(BIO_s_secmem()));
}

std::string texto(BIO* b) {
    char* dados = nullptr;
    // dados points into the BIO's own memory and has no terminator, hence the copy by length while
    // b is still alive.
    const long n = BIO_get_mem_data(b, &dados);
    return n > 0 ? std::string(dados, static_cast<size_t>(n)) : std::string();
}

bool pem(const std::string& s) {
    // Searched anywhere, since PEM files may have text before the first block.
    return s.find("-----BEGIN") != std::string::npos;
}

int senha_cb(char* buf, int size, int, void* u) {
    const auto* senha = static_cast<const std::string*>(u);
    // A password that does not fit gives length 0 instead of a cut-off password.
    if (!senha || static_cast<int>(senha->size()) > size) return 0;
    senha->copy(buf, senha->size());
    return static_cast<int>(senha->size());
}

Ptr<EVP_PKEY> ler_chave(const std::string& conteudo, const std::string& senha) {
    auto b = ler(conteudo);
    EVP_PKEY* k = nullptr;
    if (pem(conteudo)) {
        // With neither a callback nor user data, OpenSSL would ask for the password at the
        // terminal.
        k = PEM_read_bio_PrivateKey(b.get(), nullptr, senha_cb, const_cast<std::string*>(&senha));
    } else {
        const auto* p = reinterpret_cast<const unsigned char*>(conteudo.data());
        // The d2i call advances the pointer it is given, so it gets the local p. The password
        // plays no part for DER.
        k = d2i_AutoPrivateKey(nullptr, &p, static_cast<long>(conteudo.size()));
    }
    if (!k) throw core::Error("Chave privada inválida");
    return Ptr<EVP_PKEY>(k);
}

}  // namespace

std::string CertificadoPEM(const std::string& conteudo) {
    auto out = saida();
    int n = 0;
    if (pem(conteudo)) {
        auto b = ler(conteudo);
        // Blocks of other kinds are skipped: a file with a key and two certificates gives n = 2.
        // The loop ends at the first read that yields no certificate.
        while (X509* c = PEM_read_bio_X509(b.get(), nullptr, nullptr, nullptr)) {
            Ptr<X509> cert(c);
            PEM_write_bio_X509(out.get(), cert.get());
            ++n;
        }
    } else {
        const auto* p = reinterpret_cast<const unsigned char*>(conteudo.data());
        Ptr<X509> cert(d2i_X509(nullptr, &p, static_cast<long>(conteudo.size())));
        if (cert && PEM_write_bio_X509(out.get(), cert.get()) == 1) ++n;
    }
    if (n == 0) throw core::Error("Certificado inválido");
    return texto(out.get());
}

std::string ChavePrivadaPEM(const std::string& conteudo, const std::string& senha) {
    const auto chave = ler_chave(conteudo, senha);
    auto out = saida();
    // The null cipher is what makes the output unencrypted.
    if (PEM_write_bio_PrivateKey(out.get(), chave.get(), nullptr, nullptr, 0, nullptr, nullptr) !=
        1)
        throw core::Error("Chave privada inválida");
    return texto(out.get());
}

std::string GerarCSR(const std::string& conteudo, const std::string& senha,
                     const std::vector<std::pair<std::string, std::string>>& sujeito) {
    const auto chave = ler_chave(conteudo, senha);
    Ptr<X509_REQ> req(X509_REQ_new());
    if (!req) throw core::Error("Não foi possível gerar o CSR");
    // Version 1 of a request is encoded as 0.
    X509_REQ_set_version(req.get(), 0);
    // Owned by the request, so it must not be freed here.
    X509_NAME* nome = X509_REQ_get_subject_name(req.get());
    for (const auto& [campo, valor] : sujeito)
        if (X509_NAME_add_entry_by_txt(nome, campo.c_str(), MBSTRING_UTF8,
                                       reinterpret_cast<const unsigned char*>(valor.c_str()), -1,
                                       -1, 0) != 1)
            throw core::Error("Não foi possível gerar o CSR: " + campo);
    // The public key has to be set first because the signature covers it. Signing returns the
    // signature's length, so failure is zero or less.
    if (X509_REQ_set_pubkey(req.get(), chave.get()) != 1 ||
        X509_REQ_sign(req.get(), chave.get(), EVP_sha512()) <= 0)
        throw core::Error("Não foi possível assinar o CSR");
    Ptr<BIO> out(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509_REQ(out.get(), req.get());
    return texto(out.get());
}

}  // namespace korva::banking::pix
