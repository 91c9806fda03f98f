// A touch screen opened offscreen for one test: a fresh installation root with an empty definition
// file, a palette, and helpers that build panels and touch them on the library thread.
#pragma once
#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <string>

#include "touch/KWTouchPlus.h"
#include "touch/Panel.h"
#include "touch/Screen.h"

namespace touchtest {

// Palette entries of the fixture (index: colour value 0x00BBGGRR).
constexpr uint32_t kBlack = 0x000000;      // 0
constexpr uint32_t kWhite = 0xFFFFFF;      // 1
constexpr uint32_t kRed = 0x0000FF;        // 2
constexpr uint32_t kGreen = 0x00FF00;      // 3
constexpr uint32_t kBlue = 0xFF0000;       // 4
constexpr uint32_t kGrey = 0x808080;       // 5
constexpr uint32_t kYellow = 0x00FFFF;     // 6

// A cell of w x h pixels at x, y of its panel.
std::unique_ptr<CKWPanelButtonPlus> MakeCell(const std::string& name, int number, int x, int y,
                                             int w, int h, int back = 2, int fore = 1);

class TouchScreenTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  CKWScreen& Screen();
  // Writes a text file below the test's root; "\n" becomes CR LF.
  void WriteFile(const std::string& relative, const std::string& text);
  // Closes the screen and opens it again from a definition file with these lines, in screen mode
  // `mode` (1: 800 x 600); the open's result.
  int OpenDefinition(const std::string& lines, int edition = 0, int mode = 1);
  // A registered panel by name, or null.
  CKWPanelEx* PanelNamed(const std::string& name);
  CKWPanelPlus* CellsPanel(const std::string& name);
  // Registers a panel, creates its window and children and shows it (library thread).
  template <class Panel>
  Panel* AddPanel(std::unique_ptr<Panel> panel) {
    Panel* raw = panel.get();
    RegisterPanel(std::move(panel));
    return raw;
  }
  // A cells panel at x, y with `count` cells "KEY" numbered 0.. in one row, 60 x 40 each.
  CKWPanelPlus* AddKeyPanel(const std::string& name, int count, int x = 0, int y = 0,
                            int colour = 5);

  // Mouse actions on a cell's button, on the library thread.
  void Click(CKWPanelButtonPlus& cell, Qt::MouseButton button = Qt::LeftButton);
  void Press(CKWPanelButtonPlus& cell, Qt::MouseButton button = Qt::LeftButton);
  void Release(CKWPanelButtonPlus& cell, Qt::MouseButton button = Qt::LeftButton);
  void ClickWidget(QWidget* widget, QPoint at);
  // The panel's window drawn into an image.
  QImage Grab(CKWPanelEx& panel);
  bool CellShown(CKWPanelButtonPlus& cell);

  std::string root_;
  std::string definition_;

 private:
  void RegisterPanel(std::unique_ptr<CKWPanelEx> panel);
};

}  // namespace touchtest
