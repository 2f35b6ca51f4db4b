#pragma once
// Builds the game's reference data for tests: real zip archives with named members, and the
// 16-bit text of the string tables.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace q3::test {

struct ZipMember {
  std::string name;   // path inside the archive, forward slashes
  std::string bytes;  // the member's content, byte for byte
};

// Writes a zip archive (deflated members, in the order given). Throws std::runtime_error
// when the file cannot be written.
void WriteZip(const std::string& path, const std::vector<ZipMember>& members);

// UTF-16LE with a byte-order mark; every "\n" of text becomes CR LF. Text is 8-bit: each
// character becomes one 16-bit unit (so 0xE9 becomes U+00E9).
std::string Utf16Text(std::string_view text);
// The same without the byte-order mark and without touching the line ends.
std::string Utf16Units(std::string_view text);

// Writes bytes to a file (creating its folders).
void WriteText(const std::string& path, std::string_view bytes);

}  // namespace q3::test
