// The TCP channel's request lines out of the bytes a client sends, in whatever pieces they arrive
// (the first byte of the input draws the pieces): the same lines as from the whole stream at once,
// each the line as the station reads it, and every line with text is a request.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "exchange/lineassembler.h"
#include "fuzz_station.h"

namespace {

// The line the station reads from the bytes between two line feeds: the carriage return before the
// line feed dropped, the text up to its first zero byte, at most 299 bytes and never half of a
// UTF-8 sequence (a sequence is a lead byte and up to three continuation bytes).
std::string ExpectedLine(std::string raw) {
  if (!raw.empty() && raw.back() == '\r') raw.pop_back();
  raw = raw.substr(0, raw.find('\0'));
  if (raw.size() <= kTcpTextRoom) return raw;
  auto continuation = [&](size_t i) { return (static_cast<unsigned char>(raw[i]) & 0xC0) == 0x80; };
  size_t cut = kTcpTextRoom;
  size_t start = cut;
  while (start > 0 && cut - start < 3 && continuation(start)) --start;
  const unsigned char lead = static_cast<unsigned char>(raw[start]);
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (continuation(cut) && lead >= 0xC0 && start + length > cut) cut = start;
  return raw.substr(0, cut);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  ChunkSizes pieces(data[0]);
  const std::string stream(reinterpret_cast<const char*>(data) + 1, size - 1);

  std::vector<std::string> raw;
  size_t begin = 0;
  for (size_t end; (end = stream.find('\n', begin)) != std::string::npos; begin = end + 1)
    raw.push_back(stream.substr(begin, end - begin));

  LineAssembler assembler;
  std::vector<std::string> lines;
  for (size_t offset = 0; offset < stream.size();) {
    // Each piece in a buffer of its own size, so that a read past it is caught.
    const size_t length = pieces.Next(stream.size() - offset);
    auto piece = std::make_unique<char[]>(length);
    std::memcpy(piece.get(), stream.data() + offset, length);
    offset += length;
    size_t start = 0;
    std::string line;
    while (assembler.NextLine(piece.get(), start, length, line)) lines.push_back(line);
    FUZZ_CHECK(start == length);
  }

  FUZZ_CHECK(lines.size() == raw.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    FUZZ_CHECK(lines[i] == ExpectedLine(raw[i]));
    FUZZ_CHECK(lines[i].size() <= kTcpTextRoom);
    // A line that starts with text is a request: only an empty line is passed over.
    const char first = raw[i].empty() ? '\0' : raw[i][0];
    FUZZ_CHECK(lines[i].empty() == (first == '\0' || raw[i] == "\r"));
  }
  FUZZ_CHECK(assembler.HasPartialLine() == (begin < stream.size()));
  return 0;
}
