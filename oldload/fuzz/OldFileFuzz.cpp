// A fixed-format or configuration file of the older till program as any bytes, the first byte choosing
// which ("DATA\CFGSYS.DAT", a till's CFGT, its printers with the old settings file and PRINTER.DEF,
// PLUMOD, PAYMETH, PRESET, MM, EXCH, LOYALTY, KBMAC, FUNCCTRL with FUNCNEW, PROM, SCHED): loaded and
// every entry converted. A file from outside must give a result code, never crash, hang or read past
// a table.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "oldload/Relicload.h"
#include "platform/paths/TempRoot.h"

namespace ol = brenlo::oldload;

namespace {

// A type table's entries, read as the till reads them: they must end inside the loader's block.
void ReadTypeTable(const unsigned char* t) {
  size_t n = 0;
  while (t && t[n] && n < 500) {
    n += std::strlen(reinterpret_cast<const char*>(t + n)) + 1;
    n += 1 + t[n];
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static brenlo::paths::TempRoot root;
  static const char* const kFiles[] = {"CFGSYS.DAT", "CFGT001.DAT", "CFGP001.DAT", "PRINTER.DEF", "PLUMOD.DAT",
                                       "PAYMETH.DAT", "PRESET1.DAT", "MM.DAT",     "EXCH.DAT",    "LOYALTY.DAT",
                                       "KBMAC01.DAT", "FUNCCTRL.DAT", "FUNCNEW.TXT", "PROM01.DAT", "SCHED001.DAT"};
  if (size < 1) return 0;
  const int kind = data[0] % 15;
  ol::RelicloadBaseDir(root.Root().c_str());
  root.Write(std::string("DATA/") + kFiles[kind], std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  switch (kind) {
    case 0:
      ol::DLcfgsys_load();
      ol::GetOrv3cfgsys();
      break;
    case 1:
      ol::DLcfgtill_load1(data[0] & 0x80, 1);
      ol::GetOrv3cfgtill();
      break;
    case 2:
    case 3:
      // The printer file and the type file each as the input, the other and the settings file fixed.
      if (kind == 2) root.Write("DATA/PRINTER.DEF", "[THERM80]\r\nCUT=1B 69\r\n");
      if (kind == 3) root.Write("DATA/CFGP001.DAT", "A RECEIPT COM2 THERM80 40 2 1\r\nB KITCHEN RPT4 therm80\r\n");
      root.Write("Data/Till001/Orvant.INI", "[RMDEV]\r\nRPrinter=12 4\r\n");
      if (ol::DLcfgprt_load1(1) == 0) {
        for (int i = 0; i < ol::GetOrv3prt_cnt(); ++i) {
          uint32_t handle;
          std::memcpy(&handle, ol::DLcfgprt + size_t(i) * ol::kPrinterEntry + 93, 4);
          ReadTypeTable(static_cast<const unsigned char*>(ol::DLHandleData(handle)));
          ol::GetOrv3cfgprt(i);
        }
      }
      ol::DLcfgprt_close();
      break;
    case 4:
      ol::DLplumod_load();
      for (int i = 0; i < 10; ++i) ol::GetOrv3plumod(i);
      break;
    case 5:
      ol::DLpaymeth_load();
      for (int i = 0; i < 17; ++i) ol::GetOrv3paymeth(i);
      break;
    case 6:
      ol::DLpreset_load(1);
      for (int i = 0; i < 99; ++i) ol::GetOrv3preset(i);
      break;
    case 7:
      ol::DLmm_load();
      for (int i = 0; i < 50; ++i) ol::GetOrv3mm(i);
      break;
    case 8:
      ol::DLexch_load();
      for (int i = 0; i < 9; ++i) ol::GetOrv3forex(i);
      break;
    case 9:
      ol::DLload_loyalty();
      ol::GetOrv3loyalty();
      break;
    case 10: {
      char text[80];
      for (int m = 0; m < 10; ++m) ol::DLkmac_get(1, m, text, sizeof text);
      break;
    }
    case 11:
    case 12:
      if (kind == 12) root.Write("DATA/FUNCCTRL.DAT", std::string(30, '\0'));
      ol::DLfuncctrl_load();
      for (int i = 0; i < 100; ++i) ol::GetOrv3funcctrl(i);
      break;
    case 13:
      ol::DLprom_load(1);
      for (int i = 0; i < 9; ++i) ol::GetOrv3proms(i);
      break;
    default:
      if (ol::DLsched_init0(1) == 0)
        for (int i = 0; i < ol::GetOrv3nsched(); ++i) ol::GetOrv3psched(i);
      ol::DLschedCloseDown();
      break;
  }
  std::filesystem::remove(root.Path(std::string("DATA/") + kFiles[kind]));
  return 0;
}
