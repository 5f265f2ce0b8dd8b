// Every file the station saves, under a full disk and under a read-only Data folder: the save
// fails and says so with the file's code, the old file stays whole, no temporary is left behind,
// and the next save once the fault is gone works.

#include "support/disk_faults.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bitmap/mybitmap.h"
#include "exchange/fileinout.h"
#include "exchange/metodoinout.h"
#include "exchange/rs232.h"
#include "exchange/rs232inout.h"
#include "exchange/tcpipinout.h"
#include "foundation/progdir.h"
#include "methods/methodtable.h"
#include "shell/avvioautomatico.h"
#include "support/message_box_recorder.h"
#include "support/temp_station.h"

namespace {

// One of the station's saves: its file in Data, the code its failure is reported with, and the
// save itself, of a content that depends on value.
struct Saver {
  const char* file;
  const char* code;
  std::function<bool(int32_t value)> save;
};

// A method record with a taught 4 x 3 picture, saved with value as its tolerance.
template <class Row>
Saver MethodSaver(const char* code) {
  return {Row::kFileName, code, [](int32_t value) {
            typename Row::Record record;
            InitRecord(record, Row::kFileName, value, 4, 3);
            record.stored = true;
            record.reference->FillRect(0x123456, 0, 0, 4, 3);
            return SaveParams<Row>(record, 4, 3);
          }};
}

std::vector<Saver> Savers() {
  return {
      {"AvvioProg.dat", "AP002: ",
       [](int32_t value) {
         AvvioProg file;
         file.startWindow = value;
         return file.Save();
       }},
      {"MetodoInOut.dat", "IO002: ",
       [](int32_t value) {
         MetodoInOut file;
         file.metodo = value;
         return file.Save();
       }},
      {"in_out_folder.dat", "IOC001: ",
       [](int32_t value) {
         cartellaFileIn = cartellaFileOut = cartellaFileElab = "/f" + std::to_string(value) + "/";
         return SaveExchangeFolders(true);
       }},
      {"rs232par.dat", "RS010: ",
       [](int32_t value) {
         nCOM = value;
         return SaveSerialParameters();
       }},
      {"tcp_ip.dat", "TIF001: ",
       [](int32_t value) {
         porta = value;
         return SaveTcpParameters();
       }},
      MethodSaver<ImageMethod>("WCI002: "),
      MethodSaver<PointMethod>("WCP002: "),
      MethodSaver<ZoneMethod>("WCZ002: "),
      MethodSaver<VerticalLineMethod>("WCLV002: "),
      MethodSaver<HorizontalLineMethod>("WCLO002: "),
      MethodSaver<DimMethod>("WCD02: "),
      {"webcam_sample.bmp", "BMP001: ",
       [](int32_t value) { return MyBitmap(value, 2).SaveBmp(DataFilePath("webcam_sample.bmp")); }},
  };
}

enum class Fault { kFullDisk, kDiskFillsDuringTheSave, kReadOnlyData };

struct FaultCase {
  const char* name;
  Fault fault;
};

std::vector<std::string> DataListing(const TempStation& station) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(station.Path("Data")))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class DiskFaultTest : public ::testing::Test {
 protected:
  // The channel settings are globals: each test leaves them as it found them.
  void TearDown() override {
    nCOM = savedCom;
    porta = savedPort;
    cartellaFileIn.clear();
    cartellaFileOut.clear();
    cartellaFileElab.clear();
  }

  int32_t savedCom = nCOM;
  int32_t savedPort = porta;
};

TEST_F(DiskFaultTest, EverySaveKeepsTheOldFileAndReportsItsCode) {
  const FaultCase faults[] = {
      {"full disk", Fault::kFullDisk},
      {"disk fills during the save", Fault::kDiskFillsDuringTheSave},
      {"read-only Data", Fault::kReadOnlyData},
  };
  for (const FaultCase& fault : faults) {
    for (const Saver& saver : Savers()) {
      SCOPED_TRACE(std::string(fault.name) + ": " + saver.file);
      TempStation station;
      MessageBoxRecorder boxes;
      const std::string path = station.Path(std::string("Data/") + saver.file);
      ASSERT_TRUE(saver.save(3));
      const std::string old = ReadFileBytes(path);
      {
        std::unique_ptr<FullDisk> disk;
        std::unique_ptr<ReadOnlyFolder> data;
        if (fault.fault == Fault::kReadOnlyData) {
          data = std::make_unique<ReadOnlyFolder>(station.Path("Data"));
          if (!data->Active()) GTEST_SKIP() << "this system cannot make a folder read-only";
        } else {
          disk = std::make_unique<FullDisk>(fault.fault == Fault::kFullDisk ? 0 : 4);
        }
        EXPECT_FALSE(saver.save(4));
      }
      EXPECT_EQ(ReadFileBytes(path), old);
      EXPECT_EQ(DataListing(station), std::vector<std::string>{saver.file});
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_EQ(boxes.Boxes()[0].text.rfind(saver.code, 0), 0u) << boxes.Boxes()[0].text;
      // With room in the log folder the failure is logged too; a full disk drops the line.
      if (fault.fault == Fault::kReadOnlyData) {
        EXPECT_EQ(station.ErrorLogText().rfind(saver.code, 0), 0u) << station.ErrorLogText();
      } else {
        EXPECT_EQ(station.ErrorLogText(), "");
      }
      EXPECT_TRUE(saver.save(5));
      EXPECT_NE(ReadFileBytes(path), old);
    }
  }
}

}  // namespace
