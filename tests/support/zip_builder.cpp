/*
 * Writes test fixtures: zip archives through the zip.h API, text widened to 16-bit units, and
 * plain files, creating parent folders where needed.
 */
#include "support/zip_builder.h"

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "platform/native.h"

namespace q3::test {

namespace {
// Deleter, so a member write that throws still closes the archive handle.
struct ZipCloser {
  void operator()(void* z) const { zipClose(z, nullptr); }
};
}  // namespace

void WriteZip(const std::string& path, const std::vector<ZipMember>& members) {
  const auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent);
  std::unique_ptr<void, ZipCloser> zip(zipOpen(path.c_str(), APPEND_STATUS_CREATE));
  if (!zip) throw std::runtime_error("cannot create " + path);
  for (const auto& m : members) {
    zip_fileinfo info{};
    info.tmz_date.tm_year = 2004;  // a fixed date keeps the archives reproducible
    info.tmz_date.tm_mday = 1;
    if (zipOpenNewFileInZip(zip.get(), m.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION) != ZIP_OK ||
        zipWriteInFileInZip(zip.get(), m.bytes.data(), static_cast<unsigned>(m.bytes.size())) != ZIP_OK ||
        zipCloseFileInZip(zip.get()) != ZIP_OK)
      throw std::runtime_error("cannot write " + m.name + " into " + path);
  }
  // release hands over the handle so the final close is checked here and the deleter does not
  // close it a second time.
  if (zipClose(zip.release(), nullptr) != ZIP_OK) throw std::runtime_error("cannot finish " + path);
}

std::string Utf16Units(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  // Each byte is followed by a zero byte, giving one little-endian 16-bit unit per character.
  for (char c : text) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

// A CR goes before each LF, and only then is the text widened; "a\n" becomes FF FE 61 00 0D 00 0A
// 00.
std::string Utf16Text(std::string_view text) {
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf.push_back('\r');
    crlf.push_back(c);
  }
  return "\xFF\xFE" + Utf16Units(crlf);
}

void WriteText(const std::string& path, std::string_view bytes) {
  const auto file = PathFromUtf8(path);
  // Creates folders only when the path has a parent part, so a bare file name writes into the
  // working directory.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace q3::test
