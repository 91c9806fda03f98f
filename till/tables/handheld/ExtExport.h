// `CYQExtExport`: the hand-held devices' catalogue files. The till writes products, payment methods,
// colours, promotions, macros, table status levels and key lists as text files into "Data\ExtPickup"
// below the root, where the devices' own software picks them up, and six configuration tables as
// change scripts into "TranHist\SQL". Each file is written under a temporary name and moved over the
// final one, so that a device never reads half a file; one that cannot be written leaves the old file.
#pragma once
#include <cstdint>
#include <string>

class CYQExtExport {
 public:
  // Kind 0 every device file, 1 products, 2 key lists, 3 payment methods, 4 colours, 5 promotions: 1;
  // any other kind 0, nothing written.
  static int ExportData(int kind);
  // With "DB1EXPORTASCSVALWAYS" in the settings file, every device file (the start of trading).
  static void ExportAtStart();

  // One device file each: 1 written, 0 when it could not be (the old one stays).
  static int Products();
  static int PayMeths();
  static int Colours();
  static int Promos();
  static int Macros();
  static int StatusLevels();
  // Every key list into "LISTV", after the files there were deleted.
  static int KeyLists();
  // The six history scripts: 1 when all were written.
  static int HistoryScripts();

  // The number a device knows a product by: PLUs 100000000000000 to 100000000000010 become 100000000 to
  // 100000010, 100000000001000 to 100000000001999 become 99999100 to 100000099; others stay.
  static uint64_t DevicePlu(uint64_t plu);
  // The folder of the device files (on disk).
  static std::string Folder();
};
