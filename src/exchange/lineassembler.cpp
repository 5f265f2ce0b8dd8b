/*
 * NextLine feeds a received block through Feed until a line feed ends a line. TakeLine then makes
 * the line from the kept bytes and resets the state for the next one.
 */
#include "exchange/lineassembler.h"

#include "foundation/myutl.h"

size_t LineAssembler::Feed(const char* data, size_t size, bool& complete) {
  complete = false;
  for (size_t i = 0; i < size; ++i) {
    char c = data[i];
    if (c == '\n') {
      complete = true;
      return i + 1;
    }
    ++total;
    lastWasCr = c == '\r';
    // Keeps up to 300 bytes, one past the room.
    if (kept.size() <= kTcpTextRoom) kept.push_back(c);
  }
  return size;
}

std::string LineAssembler::TakeLine() {
  // The CR is dropped only when every byte was kept, so that the last kept byte is that CR.
  if (lastWasCr && total <= kept.size()) kept.pop_back();
  std::string text = CutText(std::string(kept.c_str()), kTcpTextRoom);
  kept.clear();
  total = 0;
  lastWasCr = false;
  return text;
}

bool LineAssembler::NextLine(const char* data, size_t& start, size_t end, std::string& line) {
  while (start < end) {
    bool complete;
    start += Feed(data + start, end - start, complete);
    if (complete) {
      line = TakeLine();
      return true;
    }
  }
  return false;
}
