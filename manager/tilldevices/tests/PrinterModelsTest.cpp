// The printer model list: the headers of the printer definition file, or the built-in names.
#include "manager/tilldevices/PrinterModels.h"

#include "manager/shell/tests/ManagerSupport.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"

namespace brenlo::manager::test {
namespace {

class PrinterModelsTest : public ManagerTest {};

TEST_F(PrinterModelsTest, WithoutTheFileTheBuiltInNames) {
  const std::vector<std::string> models = PrinterModelNames();
  ASSERT_EQ(models.size(), 68u);
  EXPECT_EQ(models.front(), "Wren-PT8");
  EXPECT_EQ(models[31], "TMT88-KPP1");
  EXPECT_EQ(models.back(), "T-80BP-KPL");
}

TEST_F(PrinterModelsTest, TheFilesHeadersInTheirOrder) {
  const struct {
    const char* file;   // below the root, written as the tills write it (CR LF)
    const char* text;
    std::vector<std::string> models;
  } cases[] = {
      {"Data/Printer.DEF", "[TM-T88-R]\r\n  [TM-T88-KP]  \r\nLineFeeds=3\r\n[]\r\n", {"TM-T88-R", "TM-T88-KP"}},
      // Lines ended by LF alone read the same; a one-character model is a header.
      {"Data/Printer.DEF", "[TM-T88-R]\n[X]\nLineFeeds=3\n[TM-T88-KP]", {"TM-T88-R", "X", "TM-T88-KP"}},
      // Found without regard to case; text after the bracket is no header; repeats stay.
      {"data/printer.def", "[TM-200-R] old\r\n[TM-200-R]\r\n[TM-300-A]\r\n[TM-200-R]\r\n", {"TM-200-R", "TM-300-A", "TM-200-R"}},
      // A header longer than the column is cut to its 20 characters.
      {"Data/Printer.DEF", "[A-very-long-printer-model]\r\n", {"A-very-long-printer-"}},
      // A file without headers offers no model, not the built-in ones.
      {"Data/Printer.DEF", "LineFeeds=3\r\n", {}},
  };
  for (const auto& c : cases) {
    brenlo::paths::TempRoot site;
    brenlo::paths::SetInstallRoot(site.Root());
    ASSERT_TRUE(site.Write(c.file, c.text));
    EXPECT_EQ(PrinterModelNames(), c.models) << c.text;
  }
  brenlo::paths::SetInstallRoot(root.Root());
}

TEST_F(PrinterModelsTest, TheListStoresAndShowsTheName) {
  ASSERT_TRUE(root.Write("Data/Printer.DEF", "[TM-T88-R]\r\n[Wren-PT8]\r\n"));
  const auto list = LoadModelList();
  ASSERT_EQ(list->Count(), 2);
  EXPECT_EQ(list->boundColumn, "Type");
  EXPECT_EQ(list->listField, "Type");
  EXPECT_EQ(list->Text(1), "Wren-PT8");
  EXPECT_EQ(list->Code(1).AsText(), "Wren-PT8");
  EXPECT_EQ(list->Find(ado::Variant::FromText("TM-T88-R")), 0);
}

}  // namespace
}  // namespace brenlo::manager::test
