/*
 * Gives a touch test its own temporary installation root and an open screen, then takes both away
 * again. SetUp points the path code at the root, writes a definition file without panels, fills
 * the palette and opens the screen; TearDown closes the screen before it deletes the root. Panels
 * are put together on the test's thread and then handed to the library thread, where their windows
 * are made. The helpers that touch widgets or read them run a lambda there and bring results back
 * through captured locals, so they rely on that call having finished when it returns.
 */
#include "TouchFixture.h"

#include <QTest>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "devices/DevPanel5/BuzzerRecord.h"
#include "platform/paths/Paths.h"
#include "touch/Library.h"
#include "touch/LibraryThread.h"

namespace touchtest {

using brenlo::touch::RunOnLibraryThread;

// Right and bottom are exclusive here: x 80, y 10, w 60, h 40 give the rectangle 80,10,140,50.
// Colours are palette indexes and go to zone 0 alone.
std::unique_ptr<CKWPanelButtonPlus> MakeCell(const std::string& name, int number, int x, int y,
                                             int w, int h, int back, int fore) {
  auto cell = std::make_unique<CKWPanelButtonPlus>();
  cell->name = name;
  cell->cellNumber = number;
  cell->rect = cell->definedRect = KWTRect{x, y, x + w, y + h};
  cell->unitWidth = w;
  cell->unitHeight = h;
  cell->zones[0].backColour = uint16_t(back);
  cell->zones[0].foreColour = uint16_t(fore);
  cell->threeDWidth = 0;
  return cell;
}

void TouchScreenTest::SetUp() {
  char pattern[] = "/tmp/touchtest.XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  root_ = pattern;
  setenv("BRENLO_ROOT", root_.c_str(), 1);
  brenlo::paths::SetInstallRoot(root_);
  definition_ = root_ + "/KWGUI2005.KWF";
  FILE* f = std::fopen(definition_.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("* empty screen\r\n", f);
  std::fclose(f);
  KWTouchAllowInvisibleButs(1);
  // These tests read the stored cells straight after a call; commands that return nothing then
  // wait as well. The posting itself is tested with it switched on.
  brenlo::touch::Lib().postCommands = false;
  KWTSetScrMode(1);
  // The screen object is made ahead of the open so that its first seven palette entries are in
  // place by then.
  CKWScreen& s = brenlo::touch::ScreenCreate();
  const uint32_t palette[] = {kBlack, kWhite, kRed, kGreen, kBlue, kGrey, kYellow};
  for (size_t i = 0; i < std::size(palette); ++i) s.palette[i] = palette[i];
  ASSERT_EQ(KWTouchOpen(definition_.c_str(), nullptr, 0, 0), 1);
  // Starts the record empty, so a test counts the tones of its own touches.
  brenlo::devpanel5::ClearRecordedBuzzCalls();
}

// The posting switch belongs to the library and outlives the fixture, so it is set back for the
// next test. The error code keeps a failed removal from throwing.
void TouchScreenTest::TearDown() {
  KWTouchClose();
  brenlo::touch::Lib().postCommands = true;
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

CKWScreen& TouchScreenTest::Screen() { return *brenlo::touch::Lib().screen.load(); }

// The directory must exist already. Every "\n" gains a "\r", so text passed in must not carry
// "\r\n" itself.
void TouchScreenTest::WriteFile(const std::string& relative, const std::string& text) {
  std::string bytes;
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  FILE* f = std::fopen((root_ + "/" + relative).c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

int TouchScreenTest::OpenDefinition(const std::string& lines, int edition, int mode) {
  KWTouchClose();
  WriteFile("KWGUI2005.KWF", lines);
  KWTSetScrMode(mode);
  return KWTouchOpen(definition_.c_str(), nullptr, edition, 0);
}

// The search runs to the end, so of two panels with one name the later is returned. The screen
// keeps ownership.
CKWPanelEx* TouchScreenTest::PanelNamed(const std::string& name) {
  CKWPanelEx* found = nullptr;
  RunOnLibraryThread([&] {
    for (auto& panel : Screen().Panels())
      if (panel->name == name) found = panel.get();
  });
  return found;
}

// Null means either no such panel or a panel of another class.
CKWPanelPlus* TouchScreenTest::CellsPanel(const std::string& name) {
  return dynamic_cast<CKWPanelPlus*>(PanelNamed(name));
}

void TouchScreenTest::RegisterPanel(std::unique_ptr<CKWPanelEx> panel) {
  CKWScreen& s = Screen();
  RunOnLibraryThread([&] {
    CKWPanelEx* raw = panel.get();
    s.AddPanel(std::move(panel), 1);
    raw->Create();
    raw->CreateChildren();
    raw->Show(0);
  });
}

// Two cells give a panel 150 pixels wide, as its right edge is inclusive: margin 10, cell 60, gap
// 10, cell 60, margin 10.
CKWPanelPlus* TouchScreenTest::AddKeyPanel(const std::string& name, int count, int x, int y,
                                           int colour) {
  auto panel = std::make_unique<CKWPanelPlus>();
  panel->name = name;
  panel->colourIndex = colour;
  panel->rect = KWTRect{x, y, x + count * 70 + 9, y + 59};
  for (int i = 0; i < count; ++i) panel->AddCell(MakeCell("KEY", i, 10 + i * 70, 10, 60, 40));
  return AddPanel(std::move(panel));
}

void TouchScreenTest::Click(CKWPanelButtonPlus& cell, Qt::MouseButton button) {
  RunOnLibraryThread([&] { QTest::mouseClick(cell.Control(), button, {}, QPoint(5, 5)); });
}

void TouchScreenTest::Press(CKWPanelButtonPlus& cell, Qt::MouseButton button) {
  RunOnLibraryThread([&] { QTest::mousePress(cell.Control(), button, {}, QPoint(5, 5)); });
}

void TouchScreenTest::Release(CKWPanelButtonPlus& cell, Qt::MouseButton button) {
  RunOnLibraryThread([&] { QTest::mouseRelease(cell.Control(), button, {}, QPoint(5, 5)); });
}

void TouchScreenTest::ClickWidget(QWidget* widget, QPoint at) {
  RunOnLibraryThread([&] { QTest::mouseClick(widget, Qt::LeftButton, {}, at); });
}

QImage TouchScreenTest::Grab(CKWPanelEx& panel) {
  QImage image;
  RunOnLibraryThread([&] { image = panel.Window()->grab().toImage(); });
  return image;
}

// Asks for the button's own hidden flag, so a hidden panel around it does not change the answer.
bool TouchScreenTest::CellShown(CKWPanelButtonPlus& cell) {
  bool shown = false;
  RunOnLibraryThread([&] { shown = cell.Control() && !cell.Control()->isHidden(); });
  return shown;
}

}  // namespace touchtest
