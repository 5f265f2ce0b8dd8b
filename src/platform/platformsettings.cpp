/*
 * Reads and writes the installation's INI settings through QSettings, addressing each value as
 * "group/key". LoadPlatformSettings starts from the struct's defaults and replaces one only with a
 * value that parses. SavePlatformSetting sets one key and syncs at once so that a write failure
 * can be reported.
 */
#include "platform/platformsettings.h"

#include <QSettings>

#include "foundation/progdir.h"

namespace {

QString Key(const std::string& group, const std::string& key) {
  return QString::fromStdString(group + "/" + key);
}

// Keeps the default when the key is missing or not a number.
void ReadInt(const QSettings& file, const std::string& group, const std::string& key, int& value) {
  bool ok = false;
  // toInt fails on text such as "abc" or an empty value, leaving ok false.
  const int read = file.value(Key(group, key)).toInt(&ok);
  if (ok) value = read;
}

// true/yes/on/1 or false/no/off/0, in any case; anything else keeps the default.
void ReadBool(const QSettings& file, const std::string& group, const std::string& key,
              bool& value) {
  // " Yes " becomes "yes" and counts as true.
  const QString text = file.value(Key(group, key)).toString().trimmed().toLower();
  if (text == "true" || text == "yes" || text == "on" || text == "1") value = true;
  if (text == "false" || text == "no" || text == "off" || text == "0") value = false;
}

}  // namespace

PlatformSettings LoadPlatformSettings(const std::string& path) {
  PlatformSettings settings;
  const QSettings file(QString::fromStdString(path), QSettings::IniFormat);
  settings.cameraDevice = file.value(Key("camera", "device")).toString().toStdString();
  ReadInt(file, "log", "retention_days", settings.logRetentionDays);
  ReadBool(file, "failures", "save", settings.saveFailurePictures);
  ReadInt(file, "failures", "quota_mb", settings.failureQuotaMb);
  const QString address = file.value(Key("web", "address")).toString().trimmed();
  // A blank address keeps the default rather than becoming empty.
  if (!address.isEmpty()) settings.webAddress = address.toStdString();
  ReadInt(file, "web", "port", settings.webPort);
  return settings;
}

bool SavePlatformSetting(const std::string& path, const std::string& group, const std::string& key,
                         const std::string& value) {
  QSettings file(QString::fromStdString(path), QSettings::IniFormat);
  file.setValue(Key(group, key), QString::fromStdString(value));
  // Writes now, so status() reflects this write before returning.
  file.sync();
  return file.status() == QSettings::NoError;
}

std::string PlatformSettingsPath() {
  return DataFilePath(kPlatformSettingsFile);
}
