/*
 * Helpers shared by the journal tests. One builds a frame whose pixels encode their own position,
 * so the orientation of a saved picture can be checked. The other builds a TriggerRecord with the
 * fields that a journal row is compared on.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bitmap/mybitmap.h"
#include "exchange/triggerrecord.h"
#include "support/journal_file.h"

// A frame whose every pixel tells where it is: red = x, green = y (row 0 at the bottom), blue 7.
inline std::shared_ptr<const MyBitmap> PositionFrame(int width, int height) {
  auto frame = std::make_shared<MyBitmap>(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      frame->SetPixel(x, y, static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7);
  return frame;
}

inline TriggerRecord Record(std::chrono::system_clock::time_point time, const char* channel,
                            const char* method, const char* request, const char* reply,
                            int64_t checkUs, int64_t frameAgeMs) {
  TriggerRecord record;
  record.time = time;
  record.channel = channel;
  record.method = method;
  record.request = request;
  record.reply = reply;
  record.checkUs = checkUs;
  record.frameAgeMs = frameAgeMs;
  return record;
}
