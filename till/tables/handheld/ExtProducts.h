// The lines of the hand-held devices' products file: one for each product a device gets (PLUs below
// 99999000 and the two ranges of status and offer products, by PLU), each
// "PLU=...,TEXT='...',TYPE=...,LINK1..3=...,PRCTYPE=...,PRICE1..10=...,FREE=...,VAT=...,CAT=..." and CR LF.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/text/Text.h"

namespace brenlo::handheld {

// The products' SELECT, every column (the product record's).
std::string ProductsFileQuery();
// The same rows, only the columns the file prints (in the order ReadProductLines reads them).
std::string ProductsFileColumnsQuery();

// Takes whole lines, each with its CR LF, a piece of many lines at a time.
using LineSink = std::function<void(std::string_view lines)>;

// Hands `sink` the lines read with one statement of the columns the file needs, as they are made. False
// when the read failed or a value is not of the kind the tables' set-up gives its column (a table of an
// older version, or altered: such a table is read through the product record); lines may have been
// handed on by then.
bool ReadProductLines(const LineSink& sink);
// The same lines added to a text; false, and nothing added, as above.
bool AppendProductLines(std::string& out);
// The same lines written to a file as they are made; false as above, with lines perhaps written.
bool WriteProductLines(brenlo::text::TextFileWriter& out);
// The same lines read through the product record, row by row.
void AppendProductLinesByRecord(std::string& out);

}  // namespace brenlo::handheld
