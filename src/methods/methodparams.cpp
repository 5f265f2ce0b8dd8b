#include "methods/methodparams.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include <sys/stat.h>

#include "foundation/log.h"
#include "foundation/progdir.h"
#include "foundation/settingfile.h"

void InitRecord(MethodRecord& record, const std::string& fileName, int32_t defaultTolerance,
                int32_t frameWidth, int32_t frameHeight) {
  record.path = DataFilePath(fileName);
  record.reference = std::make_unique<MyBitmap>(frameWidth, frameHeight);
  record.stored = false;
  record.tolerance = defaultTolerance;
}

int32_t ChannelLimit(int32_t tolerance) {
  int64_t hundredths = (100 - static_cast<int64_t>(tolerance)) * 255;
  if (hundredths < 0) return -1;
  if (hundredths >= 25500) return 255;
  return static_cast<int32_t>(hundredths / 100);
}

int32_t MulDiv32(int32_t value, int32_t numerator, int32_t denominator) {
  if (denominator == 0) return 0;
  // The product wraps at 32 bits as the station's arithmetic does; widened so that neither the
  // product nor INT_MIN / -1 is undefined here.
  int32_t product = static_cast<int32_t>(
      static_cast<uint32_t>(static_cast<int64_t>(value) * static_cast<int64_t>(numerator)));
  return static_cast<int32_t>(static_cast<int64_t>(product) / denominator);
}

// Reading

void ParamFileReader::Header() {
  int32_t ignored;
  file.Word(ignored);
}

void ParamFileReader::Word(int32_t& value) {
  file.Word(value);
}

void ParamFileReader::Flag(bool& value) {
  int32_t word;
  if (file.Word(word)) value = word > 0;
}

void ParamFileReader::Colour(uint8_t& value) {
  int32_t word;
  if (file.Word(word)) value = static_cast<uint8_t>(word & 0xFF);
}

void ParamFileReader::Float(float& value) {
  int32_t word;
  if (!file.Word(word)) return;
  uint32_t bits = static_cast<uint32_t>(word);
  std::memcpy(&value, &bits, sizeof value);
}

namespace {

// Whether the file holds height rows of width pixels with their byte counts from here on; a picture
// without rows proves no width. Worked out by division: the product of two stored sizes may not
// fit in 64 bits.
bool FileHoldsImage(const SettingFileReader& file, int32_t width, int32_t height) {
  const int64_t rowBytes = 4 + 3 * static_cast<int64_t>(width);
  return height > 0 && file.Remaining() / rowBytes >= height;
}

}  // namespace

void ParamFileReader::Image(MyBitmap* reference, int32_t& frameWidth, int32_t& frameHeight) {
  int32_t height = 0;
  int32_t width = 0;
  if (!file.Word(height) || !file.Word(width)) return;
  const bool fitsRowBuffer = width <= kMaxStoredWidth && height <= kMaxStoredHeight;
  // A row's byte count is a 32-bit word: wider rows cannot have been stored.
  const bool countFits = 3 * static_cast<int64_t>(width) <= INT32_MAX;
  if (height < 0 || width < 0 || !countFits ||
      (!fitsRowBuffer && !FileHoldsImage(file, width, height))) {
    file.MarkDamaged();
    return;
  }
  frameHeight = height;
  frameWidth = width;
  // No rows: nothing to make room for, however wide the picture claims to be.
  if (height == 0) return;
  // Wider rows than the row buffer's are known to be in the file: their buffer is as large as one.
  std::vector<uint8_t> row(std::max<size_t>(kRowBufferBytes, 3 * static_cast<size_t>(width)));
  for (int32_t y = 0; y < height; ++y) {
    int32_t count = 0;
    if (!file.Word(count)) return;
    if (count != 3 * static_cast<int64_t>(width)) {
      file.MarkDamaged();
      return;
    }
    if (!file.Bytes(row.data(), static_cast<size_t>(count))) return;
    if (!reference) continue;
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t* pixel = row.data() + 3 * static_cast<size_t>(x);
      reference->SetPixel(x, y, pixel[0], pixel[1], pixel[2]);
    }
  }
}

// Writing

void ParamFileWriter::Float(const float& value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  file.Word(static_cast<int32_t>(bits));
}

void ParamFileWriter::Image(const MyBitmap* reference, const int32_t& frameWidth,
                            const int32_t& frameHeight) {
  int32_t width = frameWidth < 0 ? 0 : frameWidth;
  int32_t height = frameHeight < 0 ? 0 : frameHeight;
  file.Word(height);
  file.Word(width);
  file.Reserve(static_cast<size_t>(height) * (4 + 3 * static_cast<size_t>(width)) + 4);
  for (int32_t y = 0; y < height; ++y) {
    file.Word(3 * width);
    for (int32_t x = 0; x < width; ++x) {
      uint8_t r = 0, g = 0, b = 0;
      if (reference) reference->GetPixel(x, y, r, g, b);
      file.Byte(r);
      file.Byte(g);
      file.Byte(b);
    }
  }
}

// Files

ParamFileLoad LoadParamFile(const std::string& path, const ParamFileMessages& messages,
                            const std::function<void(ParamFileReader&)>& fields) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
    LogError(messages.missing);
    return ParamFileLoad::kMissing;
  }
  SettingFileReader file(path);
  if (file.Failed()) {
    ReportError(messages.readLog, messages.readBox);
    return ParamFileLoad::kFailed;
  }
  ParamFileReader reader(file);
  fields(reader);
  if (reader.Failed()) {
    ReportError(messages.readLog, messages.readBox);
    return ParamFileLoad::kFailed;
  }
  return ParamFileLoad::kRead;
}

bool SaveParamFile(const std::string& path, const ParamFileMessages& messages,
                   const std::function<void(ParamFileWriter&)>& fields) {
  if (path.empty()) return true;
  ParamFileWriter writer;
  fields(writer);
  if (ReplaceFileWhole(path, writer.Bytes())) return true;
  ReportError(messages.writeError);
  return false;
}
