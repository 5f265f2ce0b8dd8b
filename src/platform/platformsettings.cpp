#include "platform/platformsettings.h"

#include <QSettings>

#include "foundation/progdir.h"

namespace {

QString Key(const std::string& group, const std::string& key) {
  return QString::fromStdString(group + "/" + key);
}

}  // namespace

PlatformSettings LoadPlatformSettings(const std::string& path) {
  PlatformSettings settings;
  const QSettings file(QString::fromStdString(path), QSettings::IniFormat);
  settings.cameraDevice = file.value(Key("camera", "device")).toString().toStdString();
  bool ok = false;
  const int days = file.value(Key("log", "retention_days")).toInt(&ok);
  if (ok) settings.logRetentionDays = days;
  return settings;
}

bool SavePlatformSetting(const std::string& path, const std::string& group, const std::string& key,
                         const std::string& value) {
  QSettings file(QString::fromStdString(path), QSettings::IniFormat);
  file.setValue(Key(group, key), QString::fromStdString(value));
  file.sync();
  return file.status() == QSettings::NoError;
}

std::string PlatformSettingsPath() {
  return DataFilePath(kPlatformSettingsFile);
}
