// The demo site's trading screen, opened by kwtprobe as a program binds the engine: every shown panel
// stands where KWTGetRect says and every panel and cell shows the palette colour of its colour number;
// the product keys and the numeric pad have their cells.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(DemoScreen, ProbeFindsEveryPanelAndCellInItsColours) {
  const std::string script = std::filesystem::temp_directory_path() /
                             ("demoscreen." + std::to_string(::getpid()) + ".probe");
  {
    std::ofstream out(script);
    out << "KWTSetScrMode 1\n"
        << "KWTouchOpen " << DEMO_SITE << "/KWGUI2005.KWF - 0 0\n"
        << "KWTFloorLoad FLOOR " << DEMO_SITE << "/FLOOR1.INI\n"
        << "KWTGetCells FLOOR\nKWTGetCells LIST5X6.K\nKWTGetCells NUMERIC.NUM\n"
        // The customer, deposit and deposit list panels: their button rows, address and telephone lines,
        // quick amounts and the list's 22 rows of seven cells with its four page keys.
        << "KWTGetCells CUSTDET.BUTS\nKWTGetCells CUSTDET.TEL\nKWTGetCells CUSTDET.ADDRESS\n"
        << "KWTGetCells DEPOSIT.BUTS\nKWTGetCells DEPOSIT.AMTSET\nKWTGetCells DEPOSIT.DETAILS\n"
        << "KWTGetCells DEPOSITLIST.GRDEPS\nKWTGetCells DEPOSITLIST.RCOL\n"
        // The account statement's column of a heading and 14 events, the booking's buttons and lines of
        // information, the deals' two grids.
        << "KWTGetCells ACVIEW.REF\nKWTGetCells ACVIEW.RCOL\nKWTGetCells BOOKING2.BUTS\nKWTGetCells BOOKING2.INFO\n"
        << "KWTGetCells BOOKINGDEALS.GRIDSEL\nKWTGetCells BOOKINGDEALS.GRIDSRC\n"
        // The card server's card screen: its four buttons, and the address panel's Close.
        << "KWTGetCells BRCUST.BUTS\nKWTGetCells BRCUSTMORE.BUTS\n"
        // The user message viewer's OK, the entry panel's three till selectors and two text lines.
        << "KWTGetCells USRMESSAGE.BUTS\nKWTGetCells USERMESS.TILLSEL\nKWTGetCells USERMESS.MSG\ncheck\n";
  }
  std::string command = "QT_QPA_PLATFORM=offscreen " + std::string(KWTPROBE) + " " + script + " 2>&1";
  FILE* probe = popen(command.c_str(), "r");
  ASSERT_NE(probe, nullptr);
  std::string output;
  std::array<char, 512> chunk;
  while (size_t n = std::fread(chunk.data(), 1, chunk.size(), probe)) output.append(chunk.data(), n);
  int status = pclose(probe);
  std::filesystem::remove(script);
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("KWTouchOpen -> 1"), std::string::npos) << output;
  EXPECT_NE(output.find("KWTGetCells -> 4\nKWTGetCells -> 30\nKWTGetCells -> 12\n"
                        "KWTGetCells -> 4\nKWTGetCells -> 3\nKWTGetCells -> 3\n"
                        "KWTGetCells -> 2\nKWTGetCells -> 5\nKWTGetCells -> 4\n"
                        "KWTGetCells -> 154\nKWTGetCells -> 4\n"
                        "KWTGetCells -> 15\nKWTGetCells -> 4\nKWTGetCells -> 4\nKWTGetCells -> 3\n"
                        "KWTGetCells -> 16\nKWTGetCells -> 20\n"
                        "KWTGetCells -> 4\nKWTGetCells -> 1\n"
                        "KWTGetCells -> 1\nKWTGetCells -> 3\nKWTGetCells -> 2\n"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("check: 9 panels, 31 cells, 0 failures"), std::string::npos) << output;
  EXPECT_EQ(output.find("MISMATCH"), std::string::npos) << output;
}

}  // namespace
