/*
 * Keeps PNG copies of frames in one folder under a byte quota. Save encodes the frame, then makes
 * room by deleting the oldest visible PNG files until the folder plus the new picture fits. It
 * then writes the picture under a hidden temporary name and renames it into place. DeleteOlderThan
 * prunes the folder by age.
 */
#include "journal/failurepictures.h"

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bitmap/mybitmap.h"
#include "foundation/myutl.h"

namespace fs = std::filesystem;

namespace {

struct Picture {
  fs::path path;
  fs::file_time_type written;
  int64_t bytes = 0;
};

bool IsPicture(const fs::directory_entry& entry) {
  std::error_code error;
  const std::string name = entry.path().filename().string();
  // Hidden names are skipped, which also keeps WriteWhole's half-written .part files out of
  // counting and deletion.
  return entry.is_regular_file(error) && !name.empty() && name[0] != '.' &&
         entry.path().extension() == ".png";
}

// Oldest first: by time written, then by name, which begins with the time.
std::vector<Picture> Pictures(const std::string& folder) {
  std::vector<Picture> pictures;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (!IsPicture(entry)) continue;
    Picture picture{entry.path(), entry.last_write_time(error),
                    static_cast<int64_t>(entry.file_size(error))};
    // Entries whose time or size could not be read are left out.
    if (!error) pictures.push_back(std::move(picture));
  }
  std::sort(pictures.begin(), pictures.end(), [](const Picture& a, const Picture& b) {
    return a.written != b.written ? a.written < b.written : a.path < b.path;
  });
  return pictures;
}

QByteArray EncodePng(const MyBitmap& frame) {
  QImage image(frame.Width(), frame.Height(), QImage::Format_RGB888);
  if (image.isNull()) return {};
  const size_t rowBytes = 3 * static_cast<size_t>(frame.Width());
  for (int32_t y = 0; y < frame.Height(); ++y)
    std::copy(frame.Row(y), frame.Row(y) + rowBytes, image.scanLine(frame.Height() - 1 - y));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return {};
  return bytes;
}

// Written beside its place under a hidden name, then renamed, so that nobody sees half a picture.
bool WriteWhole(const fs::path& path, const QByteArray& bytes) {
  // The leading dot hides the temporary from Pictures.
  const fs::path temporary = path.parent_path() / ("." + path.filename().string() + ".part");
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.constData(), bytes.size());
    // A failed write or flush removes the temporary.
    if (!out.flush()) {
      out.close();
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code error;
  fs::rename(temporary, path, error);
  if (error) fs::remove(temporary, error);
  return !error;
}

}  // namespace

FailurePictures::FailurePictures(std::string pictureFolder, int64_t quota)
    : folder(std::move(pictureFolder)), quotaBytes(quota) {}

bool FailurePictures::Save(const MyBitmap& frame, const std::string& name) {
  if (frame.Width() <= 0 || frame.Height() <= 0) return false;
  const QByteArray png = EncodePng(frame);
  // An empty encoding counts as failure. Room is made before the folder is created.
  if (png.isEmpty() || !MakeRoom(png.size())) return false;
  std::error_code error;
  fs::create_directories(folder, error);
  return WriteWhole(fs::path(folder) / name, png);
}

bool FailurePictures::MakeRoom(int64_t incoming) const {
  // A picture larger than the whole quota is refused before anything is deleted.
  if (incoming > quotaBytes) return false;
  std::vector<Picture> pictures = Pictures(folder);
  int64_t total = incoming;
  for (const Picture& picture : pictures) total += picture.bytes;
  for (const Picture& picture : pictures) {
    // Deletes oldest first until the total fits. For example, with a quota of 1000, existing
    // pictures of 400, 300 and 200, and 250 incoming, the total is 1150; removing the 400 leaves
    // 750 and stops. A picture that cannot be removed still counts.
    if (total <= quotaBytes) break;
    std::error_code error;
    if (fs::remove(picture.path, error)) total -= picture.bytes;
  }
  return total <= quotaBytes;
}

void FailurePictures::DeleteOlderThan(int days) const {
  // Zero or less deletes nothing, since DeleteOldFiles would take -1 as every file dated today or
  // earlier.
  if (days <= 0) return;
  DeleteOldFiles(folder, "*.png", days, nullptr);
}
