/*
 * Reads and writes the station's binary setting files. SettingFileReader walks an open file front
 * to back and counts the bytes it consumes against the size seen at opening, so a stored length
 * can be checked before anything is read on its strength. SettingFileWriter collects bytes in
 * memory and hands them to ReplaceFileWhole. ReplaceFileWhole writes a temporary file beside the
 * target its links lead to, copies the old file's permissions onto it, syncs it and renames it
 * over the target, and removes the temporary on any failure.
 */
#include "foundation/settingfile.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/myutl.h"
#include "foundation/wholefile.h"

SettingFileReader::SettingFileReader(const std::string& path, PartialWord partialWord)
    : file(std::fopen(path.c_str(), "rbe")), partialWord(partialWord) {
  struct stat info;
  // A file that opens but cannot be stat'ed also counts as failed, since Text needs its length.
  if (file == nullptr || ::fstat(::fileno(file), &info) != 0)
    failed = true;
  else
    length = info.st_size;
}

SettingFileReader::~SettingFileReader() {
  if (file != nullptr) std::fclose(file);
}

size_t SettingFileReader::ReadUpTo(void* target, size_t count) {
  if (ended || failed) return 0;
  size_t got = std::fread(target, 1, count, file);
  position += static_cast<int64_t>(got);
  // A short read stops all further reading: ferror tells a read error (failed) apart from the end
  // of the file (ended).
  if (got < count) {
    if (std::ferror(file))
      failed = true;
    else
      ended = true;
  }
  return got;
}

bool SettingFileReader::Word(int32_t& value) {
  unsigned char bytes[4];
  size_t got = ReadUpTo(bytes, sizeof bytes);
  if (failed) return false;
  if (got < sizeof bytes && partialWord == PartialWord::kIgnore) return false;
  // The bytes present overwrite the target's low bytes in file order. For example, value
  // 0x11223344 with only AA BB left in the file becomes 0x1122BBAA, and the call still answers
  // false.
  uint32_t word = static_cast<uint32_t>(value);
  for (size_t i = 0; i < got; ++i) {
    word &= ~(0xFFu << (8 * i));
    word |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  }
  value = static_cast<int32_t>(word);
  return got == sizeof bytes;
}

bool SettingFileReader::Text(std::string& text, int32_t& storedLength) {
  if (!Word(storedLength)) return false;
  // The length plus its zero byte must fit in what remains. With 100 bytes in the file and 4
  // consumed, a length of 95 passes and 96 marks the file damaged.
  if (storedLength < 0 || static_cast<int64_t>(storedLength) + 1 > length - position) {
    MarkDamaged();
    return false;
  }
  char kept[kMaxPathText + 1];
  size_t keep = std::min(static_cast<size_t>(storedLength), kMaxPathText);
  if (ReadUpTo(kept, keep) != keep) return false;
  // The rest of an over-long text and the zero byte are passed over.
  long skip = static_cast<long>(storedLength - static_cast<int32_t>(keep)) + 1;
  // Seeking instead of reading keeps the buffer at kMaxPathText + 1 bytes, whatever length the
  // file gives.
  if (std::fseek(file, skip, SEEK_CUR) != 0) {
    failed = true;
    return false;
  }
  position += skip;
  size_t end = 0;
  while (end < keep && kept[end] != '\0') ++end;
  text = CutText(std::string(kept, end), kMaxPathText);
  return true;
}

bool SettingFileReader::Bytes(void* target, size_t count) {
  // Checking the flags makes even a count of zero answer false once the file has ended or failed.
  return ReadUpTo(target, count) == count && !ended && !failed;
}

void SettingFileWriter::Word(int32_t value) {
  uint32_t word = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((word >> (8 * i)) & 0xFF));
}

void SettingFileWriter::Text(const std::string& text) {
  Word(static_cast<int32_t>(text.size()));
  bytes += text;
  bytes.push_back('\0');
}

bool SettingFileWriter::ReplaceWhole(const std::string& path) const {
  return ReplaceFileWhole(path, bytes);
}

bool ReplaceFileWhole(const std::string& path, const std::string& bytes) {
  const std::string target = ReplacementTarget(path);
  const std::string temporary = target + ".tmp";
  // A link left in the temporary's place must not take the contents elsewhere.
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return false;
  // Permissions are set before any byte is written. With no old file, the temporary keeps 0666
  // less the umask.
  TakeOverPermissions(fd, target);
  bool ok = true;
  size_t done = 0;
  while (ok && done < bytes.size()) {
    ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted write is retried. A write of zero bytes counts as failure, so the loop cannot
    // spin.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0)
      ok = false;
    else
      done += static_cast<size_t>(written);
  }
  // The data reaches the disk before the rename, so the name never leads to a file whose contents
  // are still unwritten.
  if (ok && ::fdatasync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) ok = false;
  // Any failure removes the temporary. The target changes only when the rename itself succeeded.
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}
