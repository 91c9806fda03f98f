// Look-ups of other tills' settings and of the clerk keys that printing, the registry and the payments
// all need: a till's receipt printer, the proxy tills the master prints for, and the server of a
// contactless clerk key.
#pragma once
#include <cstdint>
#include <string>

// The logical receipt printer of a till (its PrRct; its bill printer PrBil when ReceiptOnBillPrinter is
// set): the name after the two hexadecimal till digits. `isSlip` is set when that name begins "SLIP".
// 1 when found; 0 with `error` set (1 till not configured, 2 no printer set) otherwise.
int GetReceiptPrinterName(int till, std::string& name, int& error, bool& isSlip);
// The printer reference as stored (till digits and name); empty when the till has none.
std::string GetReceiptPrinterNameStr(int till);

// 1 when the till is a proxy till of this till's cluster (its ProxyTill set and its ClusterID this
// till's): the master prints for it. 0 otherwise.
int GetProxyTill(int till);
// The proxy tills of this till's cluster in till order: start with 0, then pass the last one given;
// 0 after the last.
int ProxyTillNext(int after);

// The server of an 8-byte clerk-key id in CLCKeys; 0 when none. An id longer than 8 bytes matches only
// when its further bytes are zero; a shorter one is taken with zero bytes after it.
int CLCKeyGetServer(const uint8_t* id, int length);
// The same for the key's text: 16 hexadecimal digits (0 when the text is not that).
int CLCKeyGetServer(const char* keyText);
