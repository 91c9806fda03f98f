// The lines of the hand-held devices' products file: one for each product a device gets (PLUs below
// 99999000 and the two ranges of status and offer products, by PLU), each
// "PLU=...,TEXT='...',TYPE=...,LINK1..3=...,PRCTYPE=...,PRICE1..10=...,FREE=...,VAT=...,CAT=..." and CR LF.
#pragma once
#include <string>

namespace brenlo::handheld {

// The products' SELECT, every column (the product record's).
std::string ProductsFileQuery();

// Adds the lines read with one statement of the columns the file needs. False, and nothing added, when
// the read failed or a value is not of the kind the tables' set-up gives its column (a table of an older
// version, or altered): such a table is read through the product record.
bool AppendProductLines(std::string& out);
// The same lines read through the product record, row by row.
void AppendProductLinesByRecord(std::string& out);

}  // namespace brenlo::handheld
