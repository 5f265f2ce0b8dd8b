/*
 * Loads and saves the exchange method number as a zero word followed by metodo. Load falls back to
 * 0 and logs when the file is missing; on a read error it reports and still logs the value it got.
 * Save rewrites the whole file and logs the new method only on success.
 */
#include "exchange/metodoinout.h"

#include <filesystem>
#include <system_error>

#include "foundation/log.h"
#include "foundation/progdir.h"
#include "foundation/settingfile.h"

MetodoInOut* exchangeMethod = nullptr;

namespace {

const char kReadError[] = "IO001: errore nella lettura del file del metodo in-out.";
const char kWriteError[] = "IO002: errore nella scrittura del file del metodo in-out.";
const char kMissing[] = "IO003: file del metodo in-out non trovato.";

}  // namespace

// Any number outside 0..3 gives "-".
std::string ExchangeMethodWord(int32_t metodo) {
  switch (metodo) {
    case 0:
      return "nessuno";
    case 1:
      return "scambio files";
    case 2:
      return "seriale RS232";
    case 3:
      return "Ethernet TCP/IP";
    default:
      return "-";
  }
}

MetodoInOut::MetodoInOut() : path(DataFilePath("MetodoInOut.dat")) {}

void MetodoInOut::Load() {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    metodo = 0;
    LogError(kMissing);
    return;
  }
  // What was read of the field stays, the missing high bytes are 0.
  metodo = 0;
  SettingFileReader file(path, PartialWord::kKeepBytes);
  int32_t ignored = 0;
  // The first word is read and discarded; Save writes 0 in its place.
  if (!file.Word(ignored) || !file.Word(metodo))
    ReportError(kReadError, std::string(kReadError) + " Reimpostare i valori.");
  LogEvent("Impostazione metodo in-out selezionato: " + ExchangeMethodWord(metodo));
}

bool MetodoInOut::Save() {
  SettingFileWriter file;
  file.Word(0);
  file.Word(metodo);
  if (!file.ReplaceWhole(path)) {
    ReportError(kWriteError);
    return false;
  }
  LogEvent("Modificata impostazione metodo in-out, nuovo metodo: " + ExchangeMethodWord(metodo));
  return true;
}
