// The printer models a till's printer can be: the section headers of the tills' printer definition
// file "\Data\Printer.DEF" below the installation root, or, without that file, the built-in names.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "manager/shell/core/DetailFrame.h"

namespace brenlo::manager {

// The models in file order (repeats kept), each at most 20 characters (a longer header is cut).
// A file without headers gives none; a file that cannot be read gives the built-in names.
std::vector<std::string> PrinterModelNames();
const std::vector<std::string>& BuiltInPrinterModels();
// The printer editor's model list: one field "Type" (text of 20), stored and shown.
std::shared_ptr<ValueList> LoadModelList();

}  // namespace brenlo::manager
