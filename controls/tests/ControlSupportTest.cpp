/*
 * Checks two helpers shared by the controls. A font asked for under a Windows face name must keep
 * its size and style while resolving to one of the listed substitute faces, and the about box must
 * carry the name and version passed in.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QMessageBox>
#include <memory>

#include "ControlTestSupport.h"
#include "controls/common/ControlSupport.h"

namespace {

TEST(ControlSupport, WindowsFacesAreDrawnWithTheDebianFaces) {
  controltest::EnsureApplication();
  struct Case {
    const char* face;
    std::vector<std::string> drawnWith;
  } cases[] = {{"Tahoma", {"DejaVu Sans", "Liberation Sans"}},
               {"Arial", {"Liberation Sans", "DejaVu Sans"}}};
  for (const Case& c : cases) {
    const QFont font = brenlo::controls::MakeFont(c.face, 125, true, false, true);
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 12.5);
    EXPECT_TRUE(font.bold() && font.underline() && !font.italic() && !font.strikeOut());
    // QFont keeps the requested name; only QFontInfo tells which installed face was matched.
    const std::string drawn = QFontInfo(font).family().toStdString();
    EXPECT_NE(std::find(c.drawnWith.begin(), c.drawnWith.end(), drawn), c.drawnWith.end())
        << c.face << " is drawn with " << drawn;
  }
}

TEST(ControlSupport, AboutBoxNamesTheControlAndItsVersion) {
  controltest::EnsureApplication();
  std::unique_ptr<QMessageBox> box(brenlo::controls::MakeAboutBox(nullptr, "KWItemList", "2.1"));
  // The unique_ptr owns the box, so a close must not delete it as well.
  box->setAttribute(Qt::WA_DeleteOnClose, false);
  EXPECT_EQ(box->windowTitle().toStdString(), "KWItemList");
  EXPECT_EQ(box->text().toStdString(), "KWItemList control, version 2.1");
}

}  // namespace
