// Writes the seed corpus of every fuzz target: fuzz_seeds <corpus folder>. The setting and
// parameter files and the pictures are written by the station's own writers, so that each seed is a
// file the station really writes; the two streams are a controller's typical requests.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "bitmap/bmpfile.h"
#include "exchange/fileinout.h"
#include "exchange/metodoinout.h"
#include "exchange/rs232.h"
#include "exchange/rs232inout.h"
#include "exchange/tcpipinout.h"
#include "foundation/progdir.h"
#include "fuzz_station.h"
#include "methods/methodtable.h"
#include "shell/avvioautomatico.h"

namespace {

// The corpus folder from the command line, set by main before any seed is kept.
std::string corpus;

// Each target gets a subfolder of the corpus, created on demand, and each seed gets a file named
// after its case. A seed with the same name as an earlier one replaces it, since the stream
// truncates.
void Keep(const std::string& target, const std::string& name, const std::string& bytes) {
  const std::string folder = corpus + "/" + target;
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
}

// Reads a whole file as bytes. A file that cannot be opened yields an empty string.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs a writer and keeps the Data file it wrote.
void KeepWritten(const std::string& target, const std::string& name, const std::string& fileName,
                 const std::function<bool()>& write) {
  // A writer that fails aborts the run through FUZZ_CHECK, so no seed is taken from a stale or
  // missing Data file.
  FUZZ_CHECK(write());
  Keep(target, name, Contents(DataFilePath(fileName)));
}

// The exchange settings live in globals, so each loop sets them before it saves, and the last
// values stay set after the function returns. Seeds are named after what they hold, such as
// window6 or method3.
void SettingSeeds() {
  for (int32_t window : {0, 1, 6}) {
    AvvioProg autoStart;
    autoStart.startWindow = window;
    KeepWritten("avvioprog", "window" + std::to_string(window), "AvvioProg.dat",
                [&] { return autoStart.Save(); });
  }
  for (int32_t metodo : {0, 1, 2, 3}) {
    MetodoInOut method;
    method.metodo = metodo;
    KeepWritten("metodoinout", "method" + std::to_string(metodo), "MetodoInOut.dat",
                [&] { return method.Save(); });
  }
  struct Folders {
    const char* name;
    const char* in;
    const char* out;
    const char* elab;
  };
  for (const Folders& f :
       {Folders{"defaults", "/opt/lumivex/file_in_out/in/", "/opt/lumivex/file_in_out/out/",
                "/opt/lumivex/file_in_out/elab/"},
        Folders{"empty", "", "", ""},
        Folders{"accents", "/srv/controllo qualità/in/", "/srv/perché/out/", "/srv/elaborati/"}}) {
    // The three folder globals are what SaveExchangeFolders writes. The accents case puts
    // multi-byte UTF-8 characters into the texts, and the empty case puts zero-length texts.
    cartellaFileIn = f.in;
    cartellaFileOut = f.out;
    cartellaFileElab = f.elab;
    KeepWritten("in_out_folder", f.name, "in_out_folder.dat",
                [] { return SaveExchangeFolders(false); });
  }
  struct Line {
    const char* name;
    int32_t com, baud, bits, parity, stop;
  };
  for (const Line& l : {Line{"defaults", 1, 9600, 8, 0, 0}, Line{"com3", 3, 19200, 7, 2, 2},
                        Line{"fivebits", 12, 4800, 5, 4, 1}}) {
    // The serial parameters are also set through globals. The com3 and fivebits lines use values
    // away from the defaults for every field.
    nCOM = l.com;
    BaudRate = l.baud;
    DataBits = l.bits;
    Parity = l.parity;
    StopBit = l.stop;
    KeepWritten("rs232par", l.name, "rs232par.dat", [] { return SaveSerialParameters(); });
  }
  struct Address {
    const char* name;
    const char* address;
    int32_t port;
  };
  for (const Address& a : {Address{"defaults", "192.168.0.1", 1000},
                           Address{"everyaddress", "", 5000}, Address{"modbus", "10.0.0.5", 502}}) {
    // everyaddress saves an empty address text, so the tcp_ip corpus holds a zero-length text as
    // well as two filled ones.
    indirizzoIP = a.address;
    porta = a.port;
    KeepWritten("tcp_ip", a.name, "tcp_ip.dat", [] { return SaveTcpParameters(); });
  }
}

// A small taught picture: a colour ramp with a block of the record's colour.
void Teach(MethodRecord& record, int32_t width, int32_t height) {
  // The first two channel values grow by 40 per step in x and 60 per step in y, wrapping in
  // uint8_t, and the third is 200. FillRect then paints over a small block, and stored marks the
  // record as taught.
  record.reference = std::make_unique<MyBitmap>(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      record.reference->SetPixel(x, y, static_cast<uint8_t>(40 * x), static_cast<uint8_t>(60 * y),
                                 200);
  record.reference->FillRect(0x0000FF, 1, 1, 3, 2);
  record.stored = true;
}

// Saves the record with the given frame size through the row's SaveParams and keeps the file named
// by the row's kFileName.
template <class Row>
void KeepParams(const std::string& target, const std::string& name,
                const typename Row::Record& record, int32_t width, int32_t height) {
  KeepWritten(target, name, Row::kFileName, [&] { return SaveParams<Row>(record, width, height); });
}

template <class Row>
typename Row::Record Fresh() {
  typename Row::Record record;
  InitRecord(record, Row::kFileName, Row::kDefaultTolerance, 4, 3);
  return record;
}

// Each method is saved once before Teach and once after it, so the corpus holds both an untaught
// file and one with a stored picture and changed fields.
void MethodSeeds() {
  {
    auto point = Fresh<PointMethod>();
    KeepParams<PointMethod>("webcam_point", "untaught", point, 4, 3);
    Teach(point, 4, 3);
    point.colR = 255;
    point.pointX = 1;
    point.pointY = 1;
    point.checkPixels = 2;
    KeepParams<PointMethod>("webcam_point", "taught", point, 4, 3);
    point.searchWholeImage = true;
    KeepParams<PointMethod>("webcam_point", "wholeimage", point, 4, 3);
  }
  {
    auto zone = Fresh<ZoneMethod>();
    KeepParams<ZoneMethod>("webcam_zona", "untaught", zone, 4, 3);
    Teach(zone, 4, 3);
    // The zone's corners are given with X1 greater than X2, so the seed holds a zone whose corners
    // are not in order.
    zone.zoneX1 = 3;
    zone.zoneY1 = 0;
    zone.zoneX2 = 1;
    zone.zoneY2 = 2;
    KeepParams<ZoneMethod>("webcam_zona", "taught", zone, 4, 3);
  }
  // A generic lambda serves both line rows: the row object is passed only for its type, and Row is
  // taken from it.
  auto lines = [](auto row, const std::string& target) {
    using Row = decltype(row);
    auto line = Fresh<Row>();
    KeepParams<Row>(target, "untaught", line, 4, 3);
    Teach(line, 4, 3);
    line.colR = 255;
    line.lineLength = 2;
    KeepParams<Row>(target, "taught", line, 4, 3);
  };
  lines(VerticalLineMethod{}, "webcam_lineavert");
  lines(HorizontalLineMethod{}, "webcam_lineaoriz");
  {
    auto image = Fresh<ImageMethod>();
    KeepParams<ImageMethod>("webcam_image", "untaught", image, 4, 3);
    Teach(image, 4, 3);
    KeepParams<ImageMethod>("webcam_image", "taught", image, 4, 3);
    // odd saves the taught 4 by 3 record with a 5 by 1 frame size, so one seed has sizes that
    // disagree with its picture.
    KeepParams<ImageMethod>("webcam_image", "odd", image, 5, 1);
  }
  {
    auto dim = Fresh<DimMethod>();
    KeepParams<DimMethod>("webcam_dim", "untaught", dim, 4, 3);
    Teach(dim, 4, 3);
    dim.colR = 255;
    dim.pointX = 1;
    dim.pointY = 1;
    dim.framesToAverage = 3;
    KeepParams<DimMethod>("webcam_dim", "taught", dim, 4, 3);
  }
}

// Pictures of 1x1, 3x2 and 4x4. At 3 bytes per pixel, the first two need their rows padded to four
// bytes (3 to 4 and 9 to 12), and the last needs none (12). Each row byte is 50*y + 7*x.
void PictureSeeds() {
  for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 2}, std::pair{4, 4}}) {
    const int32_t width = w, height = h;
    // Every picture is written to the same scratch path and read back at once, before the next one
    // overwrites it.
    const std::string path = FuzzStation::Instance().Path("seed.bmp");
    FUZZ_CHECK(WriteBmp24File(path, width, height, [&](int32_t y, uint8_t* row) {
      for (int32_t x = 0; x < 3 * width; ++x) row[x] = static_cast<uint8_t>(50 * y + 7 * x);
    }));
    Keep("bmp", std::to_string(width) + "x" + std::to_string(height), Contents(path));
  }
}

void StreamSeeds() {
  // The first byte draws the pieces; the rest is what the client sends.
  Keep("tcp_line", "one", std::string("\x01T\r\n"));
  Keep("tcp_line", "burst", std::string("\x04T\r\nT\n\r\n\nINSPECT 7\r\n"));
  Keep("tcp_line", "long",
       "\x07" + std::string(320, 'x') + "\r\nè" + std::string(298, 'y') + "è\n" + "partial");
  // The literal is split after \x02 so that the hex escape does not swallow the a and b that
  // follow, which are hex digits. The length 8 keeps the zero byte and what comes after it.
  Keep("tcp_line", "zero",
       std::string("\x02"
                   "ab\0cd\r\n",
                   8));
  // The first byte draws the pieces, the second the room (16 and more: the poll step's own).
  Keep("serial_request", "one", std::string("\x01\xffT"));
  // Split for the same reason, since A and B are hex digits. The length 7 keeps the zero byte
  // inside.
  Keep("serial_request", "zero",
       std::string("\x03\xff"
                   "AB\0CD",
                   7));
  Keep("serial_request", "long", "\x05\xff" + std::string(1100, 'r'));
  // small starts with a zero byte, so its length must be given. Its room byte is 5, below the 16
  // named above.
  Keep("serial_request", "small",
       std::string("\x00\x05"
                   "abcdefgh",
                   10));
}

}  // namespace

// Exits with 2 on wrong arguments. Instance is called first so that the station folder and
// programFolder exist before any writer runs, since KeepWritten reads back through DataFilePath.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
    return 2;
  }
  corpus = argv[1];
  FuzzStation::Instance();
  SettingSeeds();
  MethodSeeds();
  PictureSeeds();
  StreamSeeds();
  return 0;
}
