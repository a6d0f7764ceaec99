// Answer letters and archives built for the tests.
#include "sample_letters.h"

#include <zlib.h>

#include <cstdint>
#include <stdexcept>

#include "delivery/mail_message.h"

namespace qp::test {
namespace {

// Appends value little-endian in exactly `bytes` bytes and drops the higher ones, so Put(s,
// 0x1234, 1) appends only 0x34.
void Put(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

}  // namespace

// Each entry's local header, name and bytes go to zip, while its directory record grows in
// directory; the two are joined, with an end record, after the last entry.
std::string StoredZip(const Files& entries) {
  std::string zip, directory;
  for (const auto& [name, bytes] : entries) {
    const auto crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    std::string common;
    // Method 0 stores the bytes as they are, so the packed and unpacked sizes are both
    // bytes.size(); flags, time and date stay zero.
    Put(common, 20, 2), Put(common, 0, 2), Put(common, 0, 2), Put(common, 0, 4), Put(common, crc, 4);
    Put(common, bytes.size(), 4), Put(common, bytes.size(), 4), Put(common, name.size(), 2), Put(common, 0, 2);
    Put(directory, 0x02014b50, 4), Put(directory, 20, 2), directory += common;
    // This is read before the entry's local header is appended below, so it is that header's
    // offset.
    Put(directory, 0, 2), Put(directory, 0, 2), Put(directory, 0, 2), Put(directory, 0, 4), Put(directory, zip.size(), 4);
    directory += name;
    Put(zip, 0x04034b50, 4), zip += common + name + bytes;
  }
  const std::size_t at = zip.size();
  zip += directory;
  Put(zip, 0x06054b50, 4), Put(zip, 0, 4), Put(zip, entries.size(), 2), Put(zip, entries.size(), 2);
  Put(zip, directory.size(), 4), Put(zip, at, 4), Put(zip, 0, 2);
  return zip;
}

std::string Gzip(std::string_view bytes) {
  z_stream z{};
  // Window bits 31 asks zlib for a gzip wrapper, and deflateBound plus spare room lets one
  // Z_FINISH call finish; deflateEnd runs before the status check, so a failure still frees the
  // stream.
  if (deflateInit2(&z, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflateInit2");
  std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (status != Z_STREAM_END) throw std::runtime_error("deflate");
  return out;
}

// content_type goes in as given, so a caller can add a boundary parameter, and the body is not
// re-encoded.
std::string Letter(std::string_view content_type, std::string_view body, std::string_view subject) {
  return "From: www4mail@example.org\r\nSubject: " + std::string(subject) +
         "\r\nMIME-Version: 1.0\r\nContent-Type: " + std::string(content_type) + "\r\n\r\n" + std::string(body);
}

std::string Part(std::string_view headers, std::string_view body) {
  // The trailing CRLF puts the next "--b" on a line of its own.
  return "--b\r\n" + std::string(headers) + "\r\n\r\n" + std::string(body) + "\r\n";
}

std::string Attachment(std::string_view name, std::string_view bytes) {
  // The bytes are base64-encoded to match the declared transfer encoding; the name is quoted but
  // not escaped.
  return Part(
      "Content-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"" +
          std::string(name) + "\"",
      EncodeBase64(bytes));
}

std::string Bytes90() {
  std::string bytes;
  // 90 bytes fill two uuencoded lines of 45 bytes each.
  for (int i = 0; i < 90; ++i) bytes += static_cast<char>(i);
  return bytes;
}

const std::string kUuLines =
    "M``$\"`P0%!@<(\"0H+#`T.#Q`1$A,4%187&!D:&QP='A\\@(2(C)\"4F)R@I*BLL\n"
    "M+2XO,#$R,S0U-C<X.3H[/#T^/T!!0D-$149'2$E*2TQ-3D]045)35%565UA9\n";

}  // namespace qp::test
