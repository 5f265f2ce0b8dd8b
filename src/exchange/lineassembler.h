#pragma once

#include <cstddef>
#include <string>

// Room of a request line and of the reply text: longer lines keep their first 299 bytes.
constexpr size_t kTcpTextRoom = 299;

// Bytes of one TCP request line up to its line feed, as they come in chunks. Keeps the first bytes
// only, so a line that never ends costs no memory.
class LineAssembler {
 public:
  // Takes bytes up to and including the first line feed; answers how many were taken and sets
  // complete when the line feed was among them.
  size_t Feed(const char* data, size_t size, bool& complete);

  // The finished line as the station reads it: the CR before the line feed dropped, the text up
  // to its first zero byte, at most 299 bytes (never half a UTF-8 sequence). Starts the next line.
  std::string TakeLine();

  // One line out of the received bytes data[start, end): true with the line when its line feed
  // was among them; start moves past what was taken (to end when no line was completed).
  bool NextLine(const char* data, size_t& start, size_t end, std::string& line);

  // Bytes of an unfinished line have come.
  bool HasPartialLine() const { return total > 0; }

 private:
  std::string kept;
  size_t total = 0;
  bool lastWasCr = false;
};
