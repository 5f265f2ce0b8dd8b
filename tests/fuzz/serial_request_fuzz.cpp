// A serial request as the poll step collects it from the bytes the line delivers, in whatever
// pieces they come (the first byte of the input draws the pieces, the second the room): never more
// than the room holds, always ended by a zero byte, exactly the first bytes sent; then logged as
// the poll step logs it, in a line the log cuts without splitting a UTF-8 sequence.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "exchange/rs232.h"
#include "foundation/log.h"
#include "foundation/myutl.h"
#include "fuzz_station.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStation::Instance();
  if (size < 2) return 0;
  ChunkSizes pieces(data[0]);
  // Mostly the poll step's own room; small rooms for the edges.
  const size_t room = data[1] < 16 ? data[1] : kSerialReceiveRoom;
  const char* bytes = reinterpret_cast<const char*>(data) + 2;
  const size_t count = size - 2;

  auto buffer = std::make_unique<char[]>(std::max<size_t>(room, 1));
  SerialRequest request(buffer.get(), room);
  size_t offered = 0;
  while (offered < count && request.Left() > 0) {
    const size_t length = pieces.Next(count - offered);
    auto piece = std::make_unique<char[]>(length);
    std::memcpy(piece.get(), bytes + offered, length);
    const size_t left = request.Left();
    FUZZ_CHECK(request.Take(piece.get(), length) == std::min(length, left));
    offered += std::min(length, left);
  }
  const size_t kept = room == 0 ? 0 : std::min(count, room - 1);
  FUZZ_CHECK(request.Count() == static_cast<int>(kept));
  if (room == 0) return 0;
  FUZZ_CHECK(std::memcmp(buffer.get(), bytes, kept) == 0 && buffer[kept] == '\0');

  const std::string text = StrFormat("Lettura dati in seriale: %s", buffer.get());
  LogEvent(text);
  const std::string logged = LogLineText(text);
  if (text.size() < 280) {
    FUZZ_CHECK(logged == text);
  } else {
    // 270 bytes, less at most the three bytes of a sequence that would be split.
    const size_t cut = logged.size() - std::strlen(" segue...");
    FUZZ_CHECK(cut <= 270 && cut >= 267 && text.compare(0, cut, logged, 0, cut) == 0);
  }
  return 0;
}
