// tabledrive's pre-order words and the settings-file lines of --ini.
#pragma once
#include <string>
#include <vector>

// Puts "KEY=VALUE" into section KWNET of this till's settings file (replacing the key); false when
// the line has no key or the file cannot be written.
bool TabledriveSettingsLine(const std::string& line);
// Whether a floor of this till's settings is kept by another till (the words then need the network).
bool TabledrivePreOrderRemote();
// "preorder TEXT|take FLOOR|sell FLOOR PLU...|settle TRNNO": the exit status.
int TabledrivePreOrder(const std::vector<std::string>& args);
// "cmd85 HEX...": the payload to the floor's till, the reply in hex.
int TabledriveCmd85(const std::vector<std::string>& hex);
