// The tables a sale is priced and closed by, read into memory as the till reads them at its start: the
// PLU modifiers, the exchange rates, the promotions and their options, and the product rows that name
// the deal and package lines. A tool that sells or closes sales loads them the same way, so that its
// lines, totals and logs are those the till would make.
#pragma once

// 0 when every table was read; else the PLU modifiers' error (the till stops on it).
int SaleTablesLoad();
