#pragma once

#include <string>

// The settings of this computer's installation, beside the station's own setting files:
// Data/lumivex.ini, an INI file an integrator may also edit by hand. A missing file or key gives
// the default, without a log line.
struct PlatformSettings {
  // [camera] device: the camera chosen in the format dialog, by its stable path
  // (/dev/v4l/by-id/... where there is one); empty: the first capture device.
  std::string cameraDevice;
  // [log] retention_days: daily log files older than this are deleted; 0 or less keeps them all.
  int logRetentionDays = 90;
  // [failures] save: a failed inspection's frame is kept as a PNG in log/failures/.
  bool saveFailurePictures = true;
  // [failures] quota_mb: those pictures together stay within this many megabytes (10^6 bytes);
  // the oldest go first.
  int failureQuotaMb = 500;
  // [web] address and port of the read-only status page; port 0 turns it off.
  std::string webAddress = "127.0.0.1";
  int webPort = 8080;
};

constexpr const char* kPlatformSettingsFile = "lumivex.ini";

PlatformSettings LoadPlatformSettings(const std::string& path);
// Writes one key, keeping the others and any an integrator added; false when it cannot be written.
bool SavePlatformSetting(const std::string& path, const std::string& group, const std::string& key,
                         const std::string& value);

// The file in the station's Data folder.
std::string PlatformSettingsPath();
