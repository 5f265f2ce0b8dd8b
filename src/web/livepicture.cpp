/*
 * Carries pictures from the user-interface thread to the page's thread under one mutex. Each new
 * picture gets a higher number, so Jpeg encodes a given number at most once and returns the cached
 * bytes until Publish brings a newer picture. Jpeg also stamps the request time, which Wanted
 * reads without taking the lock.
 */
#include "web/livepicture.h"

#include <QBuffer>
#include <chrono>

namespace {

constexpr int64_t kWantedForMs = 3000;
constexpr int kJpegQuality = 80;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

bool LivePicture::Wanted() const {
  const int64_t asked = wantedAtMs.load();
  return asked >= 0 && NowMs() - asked < kWantedForMs;
}

void LivePicture::Publish(const QImage& next) {
  std::lock_guard lock(mutex);
  // An identical picture (same cache key, same null-ness) keeps its number, so the cached JPEG
  // stays valid.
  if (next.isNull() == picture.isNull() && next.cacheKey() == picture.cacheKey()) return;
  picture = next;
  ++pictureKey;
}

QByteArray LivePicture::Jpeg() {
  wantedAtMs.store(NowMs());
  QImage current;
  int64_t key = 0;
  {
    std::lock_guard lock(mutex);
    if (jpegKey == pictureKey) return jpeg;
    current = picture;
    key = pictureKey;
  }
  // Encoded outside the lock: the user-interface thread never waits for it.
  QByteArray encoded;
  if (!current.isNull()) {
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!current.save(&buffer, "JPG", kJpegQuality)) encoded.clear();
  }
  std::lock_guard lock(mutex);
  // An encoding of an older picture must not replace a newer cached JPEG.
  if (key >= jpegKey) {
    jpeg = encoded;
    jpegKey = key;
  }
  return encoded;
}
