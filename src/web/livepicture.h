#pragma once

#include <QByteArray>
#include <QImage>
#include <atomic>
#include <cstdint>
#include <mutex>

// The live picture for the status page. The user-interface thread hands over the picture it shows
// only while the page is watching (a copy that shares the pixels until either side changes them);
// the page's thread encodes it as JPEG, once per picture however many browsers ask.
class LivePicture {
 public:
  // User-interface thread: true when a browser asked for the picture in the last few seconds.
  bool Wanted() const;
  // A null picture: there is no live picture now.
  void Publish(const QImage& picture);

  // The page's thread: the newest picture as JPEG, empty when there is none; marks the picture as
  // wanted.
  QByteArray Jpeg();

 private:
  std::atomic<int64_t> wantedAtMs{-1};
  std::mutex mutex;
  QImage picture;
  int64_t pictureKey = 0;
  QByteArray jpeg;
  int64_t jpegKey = -1;
};
