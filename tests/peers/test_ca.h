#pragma once
// A certificate authority made at test start, and the server and client certificates it
// signs; nothing is read from or trusted by the system.
#include <string>
#include <vector>

namespace korva::peers {

struct IssuedCertificate {
    std::string cert_pem;
    std::string key_pem;

    std::string pem() const { return cert_pem + key_pem; }
    // PKCS#12 bytes holding the certificate and its key under `password`.
    std::string pkcs12(const std::string& password) const;
};

class TestCa {
public:
    explicit TestCa(const std::string& common_name = "Korva Test CA");
    ~TestCa();
    TestCa(const TestCa&) = delete;
    TestCa& operator=(const TestCa&) = delete;

    const std::string& cert_pem() const { return ca_.cert_pem; }

    // Names: "DNS:localhost", "IP:127.0.0.1".
    IssuedCertificate issue_server(const std::string& common_name,
                                   const std::vector<std::string>& names) const;
    IssuedCertificate issue_client(const std::string& common_name) const;

private:
    IssuedCertificate issue(const std::string& common_name, const std::vector<std::string>& names,
                            bool server) const;
    IssuedCertificate ca_;
    void* key_ = nullptr;   // EVP_PKEY*
    void* cert_ = nullptr;  // X509*
};

// The common name of a certificate in PEM form ("" when it cannot be read).
std::string common_name_of(const std::string& cert_pem);

}  // namespace korva::peers
