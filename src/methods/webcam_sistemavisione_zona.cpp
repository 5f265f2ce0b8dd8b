#include "methods/webcam_sistemavisione_zona.h"

#include <algorithm>

#include "methods/areadifference.h"

const ParamFileMessages& ZoneMethod::Messages() {
  static const ParamFileMessages messages{
      "WCZ003: errore nella lettura dei dati della zona della webcam.",
      "WCZ001: errore nella lettura dei dati del punto della webcamo.",
      "WCZ001: errore nella lettura dei dati del punto della webcam. Reimpostare i valori.",
      "WCZ002: errore nella scrittura dei dati del punto della webcam.",
  };
  return messages;
}

bool CheckZone(const ZoneParams& zone, const MyBitmap& frame) {
  const int64_t x0 = std::min(zone.zoneX1, zone.zoneX2), x1 = std::max(zone.zoneX1, zone.zoneX2);
  const int64_t y0 = std::min(zone.zoneY1, zone.zoneY2), y1 = std::max(zone.zoneY1, zone.zoneY2);
  // Every pixel of the zone counts in the area, only those inside a bitmap in the sums. At least
  // one pixel, up to 2^64 of them: counted in double, which no 32-bit product overflows.
  const double area = static_cast<double>(x1 - x0 + 1) * static_cast<double>(y1 - y0 + 1);
  return AreaWithinTolerance(frame, zone.reference.get(), x0, y0, x1, y1, area, zone.tolerance);
}
