// What every connection shares: the default of a connector without TLS, and fingerprints.
#include "delivery/connection.h"

#include <cctype>

#include "lang/language.h"

namespace qp {
namespace {

// Keeps only the hex digits and upper-cases them, so "ab:cd" and "AB CD" both become "ABCD".
std::string HexDigits(std::string_view text) {
  std::string digits;
  for (char c : text) {
    if (std::isxdigit(static_cast<unsigned char>(c))) digits += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return digits;
}

}  // namespace

TlsError::TlsError(const std::string& host, const std::string& detail)
    : std::runtime_error(host + ": " + LookupMessage("не удалось установить защищённое соединение (TLS)", "textTlsFailed") +
                         (detail.empty() ? "" : " (" + detail + ")")) {}

// The connector without TLS cannot secure anything. It closes the plain connection it was given,
// as the contract asks, and reports a TLS failure for the host.
std::unique_ptr<Connection> Connector::Secure(std::unique_ptr<Connection> plain, const TlsPeer& peer) {
  plain->Close();
  throw TlsError(peer.host);
}

std::string TrustQuestion(const CertificateError& problem) {
  std::string fingerprint = problem.Fingerprint();
  // A SHA-256 fingerprint is 95 characters at three per byte. Index 47 is the colon after the
  // sixteenth byte, so it becomes the line break between the two halves.
  if (fingerprint.size() > 48) fingerprint.replace(47, 1, "\n");
  return problem.Host() + ": " + problem.Reason() + ".\n\n" +
         LookupMessage("Доверять этому сертификату для этого сервера и впредь? Его отпечаток SHA-256:", "textTrustCertificate") + "\n" +
         fingerprint;
}

bool SameFingerprint(std::string_view a, std::string_view b) {
  const std::string left = HexDigits(a);
  // An empty result never matches, so two texts without hex digits never count as the same
  // certificate.
  return !left.empty() && left == HexDigits(b);
}

std::string FingerprintText(std::string_view digest) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  // Bytes {0xAB, 0x01} give "AB:01"; an empty digest gives "".
  for (unsigned char byte : digest) {
    if (!text.empty()) text += ':';
    text += kHex[byte >> 4];
    text += kHex[byte & 15];
  }
  return text;
}

}  // namespace qp
