#pragma once

#include <QtGlobal>

// What one status page lets its visitors take.
struct ConnectionLimits {
  int maxConnections = 16;
  // A request (line and headers; the page takes no bodies) longer than this is refused.
  qint64 maxRequestBytes = 8192;
  // A request must arrive whole within this time, and an open connection may idle this long.
  int requestTimeoutMs = 10000;
  int idleTimeoutMs = 30000;
  // A connection that leaves more than this unread is closed: a slow reader costs memory, never
  // time, and only this much.
  qint64 maxUnsentBytes = 4 * 1024 * 1024;
};
