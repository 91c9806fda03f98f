// The back-office export files: the end-of-day set (totals of the house, servers, products,
// departments, groups, covers, payments by group, open account tables, copies of the reasons and
// loyalty files) and the fixed-data export (products, barcodes, departments, groups, customers).
//
// Every writer takes the full path of its file (on disk) and returns 1 when it was written, 0 when it
// could not be (nothing is then left at the path). A file is written under "<path>.TMP" and renamed
// when complete, so the back office never reads half of one; the two history files ("CFGT1000.CSV",
// "GRPS1000.CSV") get one whole line appended in place. Text files end their lines with CR LF; binary
// files are written field by field, little-endian.
#pragma once
#include <cstdint>
#include <string>

// The house day totals (total type 1, till 0, drawer 0).
int ExportTotalsCsv(const char* path);       // "CFGT999.CSV"
int ExportTotalsHistory(const char* path);   // "CFGT1000.CSV", one line appended
int ExportTotalsCon(const char* path);       // "CFGT999.CON", one record of 9739 bytes
// The server totals of type 1 over all tills, one 758-byte record per configured server; the binary
// writer pauses 100 ms after every ten servers (see ExportSetServerPause).
int ExportServersCon(const char* path);      // "SERVER.CON"
int ExportServersCsv(const char* path);      // "SERVER.CSV" through "DATA\SRVR.TMP"
// Product sales of total type 1 by day of week and band, 264-byte records in product order.
int ExportProductSalesCon(const char* path); // "PRDSALES.CON"
// Product, department and group sales of the trading day (full: ten price bands instead of four).
int ExportProductSalesCsv(const char* path, int full);   // "PRODEXT.CSV", "PRODEXT13.CSV"
int ExportDeptSalesCsv(const char* path);                // "DPTSALES.CSV"
int ExportGroupSalesCsv(const char* path);               // "GRPSALES.CSV"
int ExportGroupSalesHistory(const char* path);           // "GRPS1000.CSV", one line appended
// Copies of the consolidation's reasons files and of the loyalty connection file of "DATA".
int ExportReasonsCon(const char* path);
int ExportReasonsCsv(const char* path);
int ExportLoyaltyCon(const char* path);
// "COVERS<day>.CSV" and "COVERS0.CSV" in the folder; 1 when both were written.
int ExportCovers(const char* folder);
int ExportPaymentsByGroup(const char* path);   // "PAYMSGROUP.CSV"
int ExportAccounts(const char* path);          // "ACCTEXT.DAT"

// The fixed-data lists. The product writer takes one product (plu not 0) or all, with ten price bands
// when full.
int ExportProductCSV(const char* path, uint64_t plu, int full);
int ExportBarcodeCSV(const char* path);
int ExportDeptCSV(const char* path);
int ExportGroupCSV(const char* path);
// The quote round names in fixed-data files: "ExpoFixQuote" trimmed, a double quote when it cannot be
// read (an empty column gives none).
std::string ExpoFixQuoteGet();
// "ExpoFixPath" as the remote folder of an upload: each "${DATE}" becomes "Y" and today's month and day.
std::string ExpoFixRemoteFolder(const std::string& fixPath);
// The fixed-data export into "ExpoFixPath" (or "WORK\ExpoFix" and an upload by FTP): choice 0 the
// files the settings name, else the bits 1 products, 2 barcodes, 4 departments, 8 groups, 16
// customers. Attended (unattended 0), a failed products, barcodes or departments file asks "Abort" or
// "Proceed" and a failed groups file is told. 1 when every list written was written; 0 when
// "ExpoFixPath" cannot be read or the operator chose "Abort".
int ExportFixedData(int choice, int unattended);
// The export settings: the master's folder for the product editor's exports, "EXPOPAIDIO2018". 1.
int ExportSettingsLoad();

// The end-of-day name rules: the last character of the path becomes "1" to "9" while a file of that
// name exists (the first name again when the "9" one exists too); with several sets a day and a set
// number above 0, the set's digit.
void UniqueExportName(std::string& path);
void MulticonExportName(std::string& path, int multicon, int exportSet);

// The quantity of a binary pair: a 32-bit IEEE float's bits.
uint32_t ExportTotalToFloat(double quantity);
// Tests and benchmarks: the pause after every ten servers in milliseconds (100).
void ExportSetServerPause(int milliseconds);
// Tests: "EXPOPAIDIO2018" as ExportSettingsLoad leaves it.
bool ExportPaidIO2018();
