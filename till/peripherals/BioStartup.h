// The fingerprint library at the till's start and close: bound, initialised for this till, its
// register loaded and the list of enrolled people written to "%s\Data\BioMetricIdList.txt".
#pragma once
#include <functional>
#include <string>

// show(text, title) puts a start-up message before the operator. Returns whether a library is bound.
bool BioFPStartup(int till, const std::function<void(const std::string& text, const char* title)>& show);
void BioFPShutdown();
