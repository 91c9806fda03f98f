// The printer model list.
#include "manager/tilldevices/PrinterModels.h"

#include "manager/shell/core/General.h"
#include "manager/shell/core/Module1.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {
// Supplies the printer editor with its model names, taken from the bracketed section headers of
// the definition file or, when that file cannot be read, from a table built into the program.
// LoadModelList wraps the result in a value list with the same width of 20 that cuts the headers,
// so a listed name fits its field. The file is read again on every call.
constexpr size_t kModelSize = 20;   // the printer row's Type column
}  // namespace

const std::vector<std::string>& BuiltInPrinterModels() {
  static const std::vector<std::string> models = {
      "Wren-PT8",   "NCR-2X20",   "Wren-EK1-R", "Wren-EK1-RS", "Wren-EK1-A", "Wren-EK1-D", "Wren-EK1-KP",
      "Wren-EK1LR", "Wren-EK1LRS", "Wren-EK1LA", "Wren-EK1LD", "TM-295",     "TM-U950-R",  "TM-U950-D",
      "TM-U950-RS", "TM-U950-S",  "TM-U950-A",  "TM-U950-KP", "TM-T80-R",   "TM-T80-RS",  "TM-T80-RE",
      "TM-T80-KP",  "TM-T80-L",   "TM-T85-R",   "TM-T85-RS",  "TM-T85-RE",  "TM-T85-KP",  "TM-T88-R",
      "TM-T88-RS",  "TM-T88-RE",  "TM-T88-KP",  "TMT88-KPP1", "T88-2-R",    "T88-2-RS",   "T88-2-RE",
      "T88-2-KP",   "T88-2-KPP1", "TM-300-KP",  "TM-300-R",   "TM-300-RS",  "TM-300-RE",  "TM-300-A",
      "TM-200-KP",  "TM-200-R",   "TM-200-RS",  "TM-200-RE",  "TM-210-KP",  "TM210-KPP1", "TM-210-R",
      "TM-210-RS",  "TM-210-RE",  "TM-5000-S",  "TM-5000-R",  "TM-5000-RS", "TM-5000-RE", "TM-5000-KP",
      "TSP200-RSO", "TSP200-REO", "TSP200-RSN", "TSP200-REN", "T-80BP-R",   "T-80BP-RS",  "T-80BP-RE",
      "T-80BP-KP",  "T-80BP-RL",  "T-80BP-RSL", "T-80BP-REL", "T-80BP-KPL"};
  return models;
}

std::vector<std::string> PrinterModelNames() {
  std::vector<std::string> lines;
  if (!brenlo::text::ReadLines(General::DiskPath(Module1().DataRoot + "\\Data\\Printer.DEF"), lines))
    return BuiltInPrinterModels();
  std::vector<std::string> models;
  for (const std::string& line : lines) {
    const std::string_view header = brenlo::text::TrimBlanks(line);
    // Testing the size first keeps front and back off an empty line. It also drops "[]", which has
    // no name between its brackets.
    if (header.size() < 3 || header.front() != '[' || header.back() != ']') continue;
    // The count leaves out both brackets: "[TM-T88-R]" has 10 characters, so 8 are taken from
    // position 1.
    models.emplace_back(header.substr(1, std::min(header.size() - 2, kModelSize)));
  }
  return models;
}

std::shared_ptr<ValueList> LoadModelList() {
  return ValueList::Texts("Type", static_cast<long>(kModelSize), PrinterModelNames());
}

}  // namespace brenlo::manager
