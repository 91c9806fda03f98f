// The on-screen keyboard: layout, captions with shift and caps lock, key events, typing into a
// window of this process, the second layout and the key colours.
#include <QKeyEvent>
#include <QWidget>

#include "TouchFixture.h"
#include "touch/Keyboard.h"
#include "touch/LibraryThread.h"

namespace touchtest {
namespace {

using brenlo::touch::RunOnLibraryThread;

// Takes the text of the key presses it receives.
class TypedInto : public QWidget {
 public:
  std::string typed;

 protected:
  void keyPressEvent(QKeyEvent* event) override { typed += event->text().toStdString(); }
};

class OnScreenKeyboard : public TouchScreenTest {
 protected:
  void SetUp() override {
    TouchScreenTest::SetUp();
    ASSERT_EQ(OpenDefinition("[COLOR]\n0 0 0 255 255 255 255 0 0 0 255 0 0 0 255\n[ENDCOLOR]\n"
                             "SCRN M 1 x y 0 0 0\nPANN KB A0 A0 A799 A399 1\nKBBUT_BACK 3\n"
                             "KBBUT_BACKCTRL 4\nENDPAN\nPANN OTHER A0 A500 A10 A510 1\nENDPAN\n"),
              1);
  }
  void TearDown() override {
    KWTKBMode(0, nullptr);
    TouchScreenTest::TearDown();
  }
  CKWKeyboard& Keyboard() { return *PanelNamed("KB")->keyboard; }
  // The first character key with this unshifted code, or the key sending this key code.
  CKWKBButton& Key(uint8_t code, bool character = false) {
    for (auto& key : Keyboard().keys)
      if (key->code == code && (character ? key->characterKey != 0 : key->sendsKeyCode != 0))
        return *key;
    ADD_FAILURE() << "no key " << int(code);
    return *Keyboard().keys[0];
  }
  CKWKBButton& Named(const std::string& text) {
    for (auto& key : Keyboard().keys)
      if (key->text == text) return *key;
    ADD_FAILURE() << "no key " << text;
    return *Keyboard().keys[0];
  }
  void Touch(CKWKBButton& key) { ClickWidget(key.Control(), QPoint(3, 3)); }
  // The value of the next key event, or -1.
  int NextKey() {
    char name[KWT_NAME_MAX];
    int cell = -1, kind = 0, value = 0;
    if (!KWTPollTouch(0, name, &cell, &kind, &value)) return -1;
    EXPECT_STREQ(name, "KB");
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(cell, 0);
    return value;
  }
  std::string Caption(CKWKBButton& key) {
    std::string text;
    RunOnLibraryThread([&] { text = key.Control()->Cell(-1).text; });
    return text;
  }
};

TEST_F(OnScreenKeyboard, LayoutOfAPanelOf800By400) {
  EXPECT_EQ(KWTKBLock("KB"), 0);   // no keyboard yet
  ASSERT_EQ(KWTKBCreate("KB"), 1);
  CKWKeyboard& kb = Keyboard();
  ASSERT_EQ(kb.keys.size(), 64u);
  const KWTRect esc = kb.keys[0]->rect;
  EXPECT_EQ(esc.left, 10);
  EXPECT_EQ(esc.right, 88);     // u = 52: 3u/2
  EXPECT_EQ(esc.top, 6);
  EXPECT_EQ(esc.bottom, 70);    // h = 64
  const KWTRect first = kb.keys[1]->rect;
  EXPECT_EQ(first.left, 10);
  EXPECT_EQ(first.right, 62);
  EXPECT_EQ(first.top, 70);
  EXPECT_EQ(Named("Bksp").rect.right, 790);
  EXPECT_EQ(Named("Enter").rect.top, 2 * 64 + 6);
  EXPECT_EQ(Named("Enter").rect.bottom, 4 * 64 + 6);
  EXPECT_EQ(Named("Enter").rect.left, 10 + 78 + 12 * 52);
  EXPECT_EQ(kb.keys.back()->blank, 1);
  EXPECT_EQ(kb.keys.back()->rect.left, 10 + 69 + 12 * 52);
  EXPECT_EQ(Key(0xA3 - 0xA3 + '3', true).shiftedCode, 0xA3);   // the pound sign
  int id = 0;
  RunOnLibraryThread([&] { id = kb.keys[5]->Control()->ControlId(); });
  EXPECT_EQ(id, 4006);
  // Key colours of the panel's KBBUT_ values: normal keys and control keys.
  EXPECT_EQ(Key('q', true).backColours[0], 0x00FF00u);
  EXPECT_EQ(Named("Esc").backColours[1], 0xFF0000u);
  EXPECT_EQ(Named("Esc").backColours[2], 0xFF0000u);   // not set: the default
  EXPECT_EQ(KWTKBClose("KB"), 1);
  EXPECT_EQ(PanelNamed("KB")->keyboard, nullptr);
  EXPECT_EQ(KWTKBClose("NONE"), 0);
  EXPECT_EQ(KWTKBCreate("NONE"), 0);
}

// The arrow keys' icons are made once for all keys, freed when the screen closes, made anew on the next.
TEST_F(OnScreenKeyboard, IconPicturesLiveUntilTheScreenCloses) {
  ASSERT_EQ(KWTKBCreate("KB"), 1);
  int held = 0;
  RunOnLibraryThread([&] { held = IconPicturesHeld(); });
  EXPECT_EQ(held, 2);   // left and right arrow
  KWTouchClose();
  RunOnLibraryThread([&] { held = IconPicturesHeld(); });
  EXPECT_EQ(held, 0);
  ASSERT_EQ(OpenDefinition("[COLOR]\n0 0 0 255 255 255 255 0 0 0 255 0 0 0 255\n[ENDCOLOR]\n"
                           "SCRN M 1 x y 0 0 0\nPANN KB A0 A0 A799 A399 1\nENDPAN\n"),
            1);
  ASSERT_EQ(KWTKBCreate("KB"), 1);
  RunOnLibraryThread([&] { held = IconPicturesHeld(); });
  EXPECT_EQ(held, 2);
}

TEST_F(OnScreenKeyboard, ShiftAndCapsLockInQueueMode) {
  ASSERT_EQ(KWTKBCreate("KB"), 1);
  KWTFlushAll();
  EXPECT_EQ(Caption(Key('a', true)), "a");
  ASSERT_EQ(KWTKBLock("KB"), 1);            // caps lock on, shift off
  EXPECT_EQ(Caption(Key('a', true)), "A");
  Touch(Key('a', true));
  EXPECT_EQ(NextKey(), 'A');
  Touch(Key('1', true));
  EXPECT_EQ(NextKey(), '1');
  Touch(Named("shift"));                    // caps lock and shift: a, and shift stays on
  EXPECT_EQ(NextKey(), -1);
  Touch(Key('a', true));
  EXPECT_EQ(NextKey(), 'a');
  EXPECT_EQ(Keyboard().shift, 1);
  Touch(Named("lock"));                     // shift alone: A, then shift goes off
  Touch(Key('a', true));
  EXPECT_EQ(NextKey(), 'A');
  EXPECT_EQ(Keyboard().shift, 0);
  EXPECT_EQ(Named("shift").backChoice, 1);
  Touch(Named("shift"));
  EXPECT_EQ(Named("shift").backChoice, 2);
  Touch(Key(39));                           // a key code keeps shift on
  EXPECT_EQ(NextKey(), 39 << 16);
  EXPECT_EQ(Keyboard().shift, 1);
  Touch(Key('1', true));
  EXPECT_EQ(NextKey(), '!');
  Touch(Named("Enter"));
  EXPECT_EQ(NextKey(), 10);
  Touch(*Keyboard().keys.back());           // blank keys take no touches
  EXPECT_EQ(NextKey(), -1);
  Touch(Key('&' - '&' + '7', true));
  EXPECT_EQ(NextKey(), '7');
}

TEST_F(OnScreenKeyboard, TypingModeTypesIntoTheTargetWindow) {
  TypedInto* target = nullptr;
  RunOnLibraryThread([&] {
    target = new TypedInto;
    target->resize(50, 50);
  });
  KWTKBMode(1, target);
  ASSERT_EQ(KWTKBCreate("KB"), 1);
  KWTFlushAll();
  ASSERT_EQ(KWTKBLock("KB"), 1);
  Touch(Key('a', true));                    // caps lock is not applied when typing
  Touch(Named("shift"));
  Touch(Key('b', true));
  Touch(Key('c', true));                    // shift stays on
  EXPECT_EQ(target->typed, "aBC");
  EXPECT_EQ(NextKey(), -1);
  RunOnLibraryThread([&] { delete target; });
  Touch(Key('d', true));                    // a target that is gone is not used
}

TEST_F(OnScreenKeyboard, SecondLayoutPutsTheAtSignBesideTheSemicolon) {
  KWTKBMode(0x100, nullptr);
  ASSERT_EQ(KWTKBCreate("KB"), 1);
  int seen = 0;
  CKWKBButton* eleventh = nullptr;
  for (auto& key : Keyboard().keys) {
    if (!key->characterKey || key->rect.top != 3 * 64 + 6) continue;
    if (++seen == 11) eleventh = key.get();
  }
  ASSERT_NE(eleventh, nullptr);
  EXPECT_EQ(eleventh->code, '@');
  EXPECT_EQ(eleventh->shiftedCode, '@');
  EXPECT_EQ(Caption(*eleventh), "@");
  KWTKBMode(0, nullptr);
  ASSERT_EQ(KWTKBCreate("KB"), 1);
  seen = 0;
  for (auto& key : Keyboard().keys)
    if (key->characterKey && key->rect.top == 3 * 64 + 6 && ++seen == 11) eleventh = key.get();
  EXPECT_EQ(eleventh->code, '\'');
}

}  // namespace
}  // namespace touchtest
