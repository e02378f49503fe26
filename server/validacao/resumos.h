// The SHA-256 and MD5 of a stream of bytes, both in one pass, through
// OpenSSL's libcrypto; lower-case hex; and the block reading the checks
// and the manifest share. A failure of the library leaves both
// digests empty.
//
//   Resumos r;  r.Acrescenta(dados, n);  r.Conclui(sha256, md5);
//
// One object per stream, on one thread.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

#include <openssl/evp.h>

namespace qv::validacao {

inline std::string Hex(const unsigned char* bytes, unsigned n) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string texto;
  for (unsigned i = 0; i < n; ++i) {
    texto += kHex[bytes[i] >> 4];
    texto += kHex[bytes[i] & 15];
  }
  return texto;
}

// The two digests of one reading.
class Resumos {
 public:
  Resumos() : m_sha(EVP_MD_CTX_new()), m_md5(EVP_MD_CTX_new()) {
    m_ok = m_sha != nullptr && m_md5 != nullptr &&
           EVP_DigestInit_ex(m_sha, EVP_sha256(), nullptr) == 1 &&
           EVP_DigestInit_ex(m_md5, EVP_md5(), nullptr) == 1;
  }
  ~Resumos() {
    EVP_MD_CTX_free(m_sha);
    EVP_MD_CTX_free(m_md5);
  }
  Resumos(const Resumos&) = delete;
  Resumos& operator=(const Resumos&) = delete;
  void Acrescenta(const char* dados, size_t n) {
    m_ok = m_ok && EVP_DigestUpdate(m_sha, dados, n) == 1 && EVP_DigestUpdate(m_md5, dados, n) == 1;
  }
  void Conclui(std::string& sha256, std::string& md5) {
    unsigned char valor[EVP_MAX_MD_SIZE];
    unsigned n = 0;
    if (m_ok && EVP_DigestFinal_ex(m_sha, valor, &n) == 1) sha256 = Hex(valor, n);
    if (m_ok && EVP_DigestFinal_ex(m_md5, valor, &n) == 1) md5 = Hex(valor, n);
  }

 private:
  EVP_MD_CTX* m_sha;
  EVP_MD_CTX* m_md5;
  bool m_ok = false;
};

// Reads a stream to its end in blocks of 1 MiB, handing each to `bloco`
// (pointer, size); false when a read failed before the end.
template <class F>
bool LeEmBlocos(std::istream& entrada, F&& bloco) {
  std::vector<char> dados(1 << 20);
  while (entrada) {
    entrada.read(dados.data(), static_cast<std::streamsize>(dados.size()));
    const auto lidos = static_cast<size_t>(entrada.gcount());
    if (lidos == 0) break;
    bloco(dados.data(), lidos);
  }
  return !entrada.bad();
}

}  // namespace qv::validacao
