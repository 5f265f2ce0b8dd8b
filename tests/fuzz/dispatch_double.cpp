// The dispatcher as the channel sources see it. The fuzz targets of the channels' setting files
// run without test windows and never poll, so an inspection asked for is a fault of the target.

#include <string>

#include "exchange/dispatch.h"
#include "fuzz_station.h"

std::string DispatchInspection() {
  FuzzCheckFailed("no inspection in a settings target", __FILE__, __LINE__);
}

void ReportTrigger(const char*, const std::string&, const std::string&) {
  FuzzCheckFailed("no trigger in a settings target", __FILE__, __LINE__);
}
