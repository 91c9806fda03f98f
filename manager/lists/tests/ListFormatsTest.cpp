// The layouts a definition file offers for each list location.
#include "manager/lists/ListFormats.h"

#include <cerrno>
#include <cstring>

#include "manager/shell/tests/ManagerSupport.h"
#include "platform/registry/Registry.h"

namespace brenlo::manager::test {
namespace {

// Pins how LoadListFormats reads a definition file into two parallel lists, formats and panels,
// and how ParseListFormat splits a text such as 5X6 into rows and columns. The Formats helper
// writes one file under the test root, loads it for a location and flattens the pairs into one
// string; the other tests call the loader directly to see failures and the choice of file by
// edition.
class ListFormatsTest : public ManagerTest {
 protected:
  std::string Formats(const std::string& text, const std::string& location) {
    root.Write("Data/KWGUI2005.KWF", text);
    ListFormatList f;
    EXPECT_TRUE(LoadListFormats(location, f));
    std::string out;
    for (size_t i = 0; i < f.formats.size(); ++i) out += f.formats[i] + "=" + f.panels[i] + " ";
    return out;
  }
};

TEST_F(ListFormatsTest, PanelsOfEachLocation) {
  // One ENDPAN closes whatever is open, however many PANN lines came before it: after OUTER with
  // LIST9X9 inside, the next panel already counts again. For the same reason LIST3X3 is lost
  // inside LIST4X4, yet the last LIST5X6 is found.
  const std::string file =
      "PANN LIST5X6 38 6 B1 57 2\r\nCELL K 5 6\r\nENDPAN\r\n"
      "PANN OUTER 0 0 10 10 1\r\nPANN LIST9X9 0 0 1 1 1\r\nENDPAN\r\n"   // nested: not a panel
      "PANNTEM FUNC5X3 38 58 69 92 2\r\nENDPAN\r\n"
      "PANN FUNCBOT 0 0 1 1 1\r\nENDPAN\r\n"
      "PANN L2$5X6 0 0 1 1 1\r\nENDPAN\r\n"
      "PANN F3$1X8 0 0 1 1 1\nENDPAN\n"
      "ENDPAN\r\n"                                       // no panel open: nothing
      "PANN LISTX 0 0 1 1 1\r\nENDPAN\r\n"
      "pann LIST2X2 0 0 1 1 1\r\nENDPAN\r\n"             // case matters
      "PANN LIST4X4\r\nPANN LIST3X3 0 0 1 1 1\r\nENDPAN\r\n"   // a name without a blank opens a panel
      "PANN LIST5X6 1 1 1 1 1\r\nENDPAN\r\n";
  const struct {
    const char *location, *formats;
  } cases[] = {
      {"L", "5X6=LIST5X6 X=LISTX 5X6=LIST5X6 "},
      {"F", "5X3=FUNC5X3 "},
      {"L2", "5X6=L2$5X6 "},
      {"F3", "1X8=F3$1X8 "},
      {"F2", ""},
      {"Q", ""},
  };
  // Panels come in file order and a repeated format stays, so L lists 5X6 twice.
  for (const auto& c : cases) EXPECT_EQ(Formats(file, c.location), c.formats) << c.location;
  EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(ListFormatsTest, AMissingFileShowsTheSystemsErrorOnce) {
  ListFormatList f;
  // A stale entry proves that a failed load empties the list.
  f.formats = {"old"};
  EXPECT_FALSE(LoadListFormats("L", f));
  EXPECT_TRUE(f.formats.empty() && f.panels.empty());
  ASSERT_EQ(prompter.boxes.size(), 1u);
  EXPECT_EQ(prompter.boxes[0], std::strerror(ENOENT));
  EXPECT_EQ(prompter.styles[0], MB_OK | MB_ICONEXCLAMATION);
}

TEST_F(ListFormatsTest, FormatTextsGiveRowsAndColumnsAtLeastOne) {
  const struct {
    const char* format;
    bool ok;
    int rows, cols;
  } cases[] = {{"5X6", true, 5, 6}, {"10X12", true, 10, 12}, {"X", false, 0, 0}, {"0X6", false, 0, 6}, {"5x6", false, 0, 0}};
  for (const auto& c : cases) {
    int r = 0, k = 0;
    EXPECT_EQ(ParseListFormat(c.format, r, k), c.ok) << c.format;
    if (c.ok) {
      // Rows and columns are packed into one number, 10X12 giving 1012; this is unambiguous while
      // columns stay below 100.
      EXPECT_EQ(r * 100 + k, c.rows * 100 + c.cols) << c.format;
    }
  }
}

TEST_F(ListFormatsTest, TheEditionChoosesTheDefinitionFile) {
  root.Write("Data/KWGUI2005.KWF", "PANN LIST5X6 0 0 1 1 1\r\nENDPAN\r\n");
  root.Write("Data/KWGUI2019.KWF", "PANN LIST4X4 0 0 1 1 1\r\nENDPAN\r\n");
  const struct {
    int edition;
    const char* format;
  } cases[] = {{2005, "5X6"}, {2018, "5X6"}, {2019, "4X4"}, {2021, "4X4"}};
  for (const auto& c : cases) {
    // The edition is set before each load: 2018 still takes the 2005 file, 2021 the 2019 one.
    ASSERT_TRUE(brenlo::registry::WriteInt(brenlo::registry::kPlatformKey, "Edition", c.edition));
    ListFormatList f;
    ASSERT_TRUE(LoadListFormats("L", f)) << c.edition;
    EXPECT_EQ(f.formats, std::vector<std::string>{c.format}) << c.edition;
  }
}

}  // namespace
}  // namespace brenlo::manager::test
