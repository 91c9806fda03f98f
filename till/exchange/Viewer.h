// The text viewer: a text file (a print job, a receipt) shown page by page on the touch panel
// "PRINTVIEW", 25 rows at a time (cells 0 to 24 of ".LINE"), with the position in ".PAGENO", buttons to
// scroll ("LINEUP", "LINEDN", "PAGEUP", "PAGEDN"), to print it ("PRINT"), to cancel ("CANCEL"), and an
// optional extra action that the caller names (".EXTRA", touched as "EXTRA").
#pragma once
#include <string>

class CYQViewer {
 public:
  virtual ~CYQViewer() = default;

  // Shows the file until a button ends the view: 1 when "PRINT" was pressed (the caller prints the
  // file), else 0. A file that cannot be opened gives 1 without showing anything.
  int View(const std::string& path);
  // Asks "Select destination or cancel" with "SCREEN" and "PRINTER": 1 print ("PRINTER", or "PRINT"
  // in the view), 0 not.
  int ViewOrPrint(const std::string& path);
  // With a label, shows the panel's ".EXTRA" button with it; without one, hides it.
  void SetExtra(const char* label);

  std::string panelName = "PRINTVIEW";
  int lastAction = 0;   // the button that ended the last view: 2 "PRINT", 1 "EXTRA", 0 "CANCEL"
};

CYQViewer& TheViewer();
int ViewerView(const std::string& path);
int ViewerViewOrPrint(const std::string& path);
// Set by ViewOrPrint while a job goes to the printer; the report printing keeps the choice for the
// following parts of a report, and the management menu clears it.
extern bool g_ViewerPrintChosen;
