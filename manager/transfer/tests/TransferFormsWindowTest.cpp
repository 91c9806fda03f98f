// The transfer forms as windows: the servers form's names and refusals, the remote commands' locked
// options and digits-only box, the wizard as the prompt window, unloading on another form's
// activation, and the folder picker.
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "manager/shell/core/General.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "manager/shell/tests/WindowSupport.h"
#include "manager/shell/ui/DetailWindow.h"
#include "manager/transfer/ui/TransferForms.h"
#include "manager/transfer/ui/frmBrenloServers.h"
#include "manager/transfer/ui/frmDeferredPrepare.h"
#include "manager/transfer/ui/frmFolderSelect.h"
#include "manager/transfer/ui/frmRemoteControl.h"
#include "platform/paths/Paths.h"

namespace brenlo::manager::test {
namespace {

// Waits for a condition while events run (generous cap; never a fixed sleep).
template <typename F>
bool WaitFor(F done) {
  // The condition is tested before each wait, so one that already holds returns at once; the cap
  // is 3000 waits of 10 ms, about 30 seconds. The call after the loop counts a condition that came
  // true during the last wait. The waits run the event loop, which forms that delete themselves
  // need in order to go away.
  for (int i = 0; i < 3000 && !done(); ++i) QTest::qWait(10);
  return done();
}

class TransferFormsTest : public SessionTest {
 protected:
  // The application object has to exist before any widget is built, so it comes ahead of the
  // session.
  void SetUp() override {
    TestApplication();
    SessionTest::SetUp();
  }
  // Pending events are delivered first, while the session that the forms were built on is still
  // there.
  void TearDown() override {
    QApplication::processEvents();
    SessionTest::TearDown();
  }
};

TEST_F(TransferFormsTest, ServersFormNamesAndRefusals) {
  SaveServersMRU(0, "ALPHA");
  SaveServersMRU(1, "BETA");
  // The form deletes itself when it closes, so it lives on the heap, and the QPointer turns null
  // once it is gone.
  QPointer<frmBrenloServers> f = new frmBrenloServers(*db, nullptr);
  f->Load(800);
  EXPECT_EQ(f->windowTitle(), "Pexon POS Servers");
  EXPECT_FALSE(f->cmdShowAll->isEnabled());
  ASSERT_EQ(f->lstServers->count(), 2);
  // A list view takes its mouse events on the viewport, so the click is aimed there, at the middle
  // of row 1.
  QTest::mouseClick(f->lstServers->viewport(), Qt::LeftButton, {}, f->lstServers->visualItemRect(f->lstServers->item(1)).center());
  EXPECT_EQ(f->txtServerName->text(), "BETA");
  // A blank name does nothing at all.
  f->txtServerName->setText("   ");
  f->cmdOK->click();
  EXPECT_TRUE(prompter.boxes.empty());
  EXPECT_EQ(f->lstServers->count(), 2);
  // A name that would make another path is refused before it is kept; the form closes.
  f->txtServerName->setText("..\\x");
  f->cmdOK->click();
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Server path \\\\..\\x\\Tpro\\* is not accessible"});
  // The refusal came before the name was stored, so the two names are unchanged.
  EXPECT_EQ(LoadServersMRU(), (std::vector<std::string>{"ALPHA", "BETA"}));
  EXPECT_TRUE(WaitFor([&] { return f.isNull(); }));
  // An unknown machine: the name is kept as typed, the form closes.
  f = new frmBrenloServers(*db, nullptr);
  f->Load(800);
  f->txtServerName->setText(" beta ");
  // The prompter collects boxes across steps, and the exact comparison below needs only the new
  // one.
  prompter.boxes.clear();
  f->cmdOK->click();
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Server path \\\\beta\\Tpro\\* is not accessible"});
  // The path uses the trimmed name, but the list keeps the spaces, so " beta " becomes a third
  // entry beside BETA.
  EXPECT_EQ(LoadServersMRU(), (std::vector<std::string>{"ALPHA", "BETA", " beta "}));
  EXPECT_TRUE(WaitFor([&] { return f.isNull(); }));
  // Clear deletes the names shown.
  f = new frmBrenloServers(*db, nullptr);
  f->Load(800);
  f->cmdClearMRU->click();
  EXPECT_EQ(f->lstServers->count(), 0);
  EXPECT_EQ(LoadServersMRU(), std::vector<std::string>{});
  // Clear leaves the form open, so the test has to delete it.
  delete f.data();
}

TEST_F(TransferFormsTest, ServersFormConnectsToThisPCByItsOwnName) {
  brenlo::paths::SetComputerName("HERE");
  QPointer<frmBrenloServers> f = new frmBrenloServers(*db, nullptr);
  f->Load(800);
  // The login is made to fail, so the box confirming the connection and the state of being logged
  // on can be told apart.
  prompter.loginOk = false;
  f->txtServerName->setText("HERE");
  f->cmdOK->click();
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"You are now connected to HERE"});
  EXPECT_FALSE(db->IsLoggedOn());
  // The server name stays empty: the PC's own name leads to the local system, not to a share.
  EXPECT_EQ(db->Server(), "");
  EXPECT_TRUE(WaitFor([&] { return f.isNull(); }));
  // The computer name is set for the whole process, so it is put back for the tests that follow.
  brenlo::paths::SetComputerName("");
}

TEST_F(TransferFormsTest, RemoteControlOptionsAndTillBox) {
  // Operations 0 and 1 are the session commands, with a free choice of target. For 2 and 3 the
  // options and the till box are locked, and the box already holds a number.
  for (int op = 0; op < 4; ++op) {
    frmRemoteControl f(*db);
    f.op = op;
    ASSERT_TRUE(f.Load(800));
    const bool session = op < 2;
    EXPECT_TRUE(f.optTerm[2]->isChecked());
    for (QRadioButton* o : f.optTerm) EXPECT_EQ(o->isEnabled(), session) << op;
    EXPECT_EQ(f.txtTillNo->isEnabled(), session);
    EXPECT_EQ(f.txtTillNo->text(), session ? "" : "0") << op;
  }
  frmRemoteControl f(*db);
  f.op = 0;
  ASSERT_TRUE(f.Load(800));
  f.optTerm[1]->click();
  EXPECT_FALSE(f.txtTillNo->isEnabled());
  f.optTerm[2]->click();
  EXPECT_TRUE(f.txtTillNo->isEnabled());
  // Choosing the single till again fills in 1 instead of leaving the box empty.
  EXPECT_EQ(f.txtTillNo->text(), "1");
  f.txtTillNo->clear();
  // Real key presses are used so that the filter on typed input runs; of "1a2-b" only 1 and 2 get
  // through, and the file becomes TILL012.TXT.
  QTest::keyClicks(f.txtTillNo, "1a2-b");
  EXPECT_EQ(f.txtTillNo->text(), "12");
  f.cmdExecute->click();
  EXPECT_EQ(root.Read("DATA/REMIN/TILL012.TXT"), "OPEN\r\n");
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Confirm Open session"});
}

TEST_F(TransferFormsTest, RemoteControlThatCannotReadTheMasterUnloads) {
  // Without the shared connection the master till cannot be read, which makes Load fail for
  // operation 2.
  Module1().SharedConnection.reset();
  QPointer<frmRemoteControl> f = new frmRemoteControl(*db);
  f->op = 2;
  EXPECT_FALSE(f->Load(800));
  ASSERT_EQ(prompter.boxes.size(), 1u);
  // Only the start of the message is compared, because the rest is the text of the underlying
  // error.
  EXPECT_EQ(prompter.boxes[0].rfind("RemoteControl Error: ", 0), 0u) << prompter.boxes[0];
  EXPECT_TRUE(WaitFor([&] { return f.isNull(); }));
}

TEST_F(TransferFormsTest, AnotherFormBecomingActiveUnloadsTheForm) {
  QMdiArea area;
  area.resize(800, 600);
  area.show();
  auto* remote = new frmRemoteControl(*db);
  remote->Load(800);
  QPointer<frmRemoteControl> watched = remote;
  // The area wraps the form in a subwindow, which is why the form's parent is what gets activated
  // below.
  area.addSubWindow(remote)->show();
  auto* other = new QWidget;
  other->setObjectName("frmOther");
  QMdiSubWindow* otherSub = area.addSubWindow(other);
  otherSub->show();
  QApplication::processEvents();
  area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(remote->parentWidget()));
  QApplication::processEvents();
  // Being activated itself must not unload the form; only the switch to the other window does.
  EXPECT_FALSE(watched.isNull());
  area.setActiveSubWindow(otherSub);
  EXPECT_TRUE(WaitFor([&] { return watched.isNull(); }));
  // A top-level form: another form's window taking the activation.
  QPointer<frmBrenloServers> servers = new frmBrenloServers(*db, nullptr);
  servers->Load(800);
  servers->show();
  servers->activateWindow();
  // The window system delivers activation later, so each change is waited for before the next step
  // builds on it.
  ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == servers; }));
  // A modal dialog the form itself opens (the login) leaves it loaded.
  QDialog login;
  login.setObjectName("frmLogin");
  login.setModal(true);
  login.show();
  login.activateWindow();
  ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &login; }));
  QApplication::processEvents();
  EXPECT_FALSE(servers.isNull());
  login.close();
  // The form is made active again first, so that the next window really takes the activation from
  // it.
  servers->activateWindow();
  ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == servers; }));
  QWidget next;
  next.setObjectName("frmNext");
  next.show();
  next.activateWindow();
  EXPECT_TRUE(WaitFor([&] { return servers.isNull(); }));
}

TEST_F(TransferFormsTest, TheWizardIsThePromptWindowWhileLoaded) {
  // Kept so that the end of the test can show the same prompter is back in place.
  Prompter* before = &Prompt();
  QPointer<frmDeferredPrepare> f = new frmDeferredPrepare(*db);
  f->Load(800);
  EXPECT_NE(&Prompt(), before);
  EXPECT_EQ(f->labPrompt->text(), "Choose what to use as starting point");
  EXPECT_EQ(f->dtpWhen->date(), QDate(2026, 11, 13));
  Prompt().PromptText("Executing pending script file...");
  EXPECT_EQ(f->labPrompt->text(), "Executing pending script file...");
  // Boxes still go to the program's prompter.
  Prompt().Box("through", MB_OK);
  EXPECT_EQ(prompter.boxes.back(), "through");
  // Progress reported by the database reaches the same label, through the prompter the wizard put
  // in place.
  db->ReportProgress("Dumping table 3");
  EXPECT_EQ(f->labPrompt->text(), "Dumping table 3");
  f->optWDBfrom[1]->click();
  f->cmdNext->click();
  f->optWhen[1]->click();
  f->cmdNext->click();
  EXPECT_EQ(f->labSource->text(), "Local System: Current Live Database. Apply to live database immediately.");
  EXPECT_TRUE(f->cmdFinish->isEnabled());
  // Finish was enabled but not clicked, so the database must still be live, with script
  // destination 1, once the wizard is gone.
  f->cmdCancel->click();
  EXPECT_TRUE(WaitFor([&] { return f.isNull(); }));
  EXPECT_EQ(&Prompt(), before);
  EXPECT_TRUE(db->Live());
  EXPECT_EQ(db->ScriptDest(), 1);
}

TEST_F(TransferFormsTest, FolderPickerAnswersTheOpenFolder) {
  // The .keep files are there only to bring the folders into being.
  root.Write("pick/a/x/.keep", "");
  root.Write("pick/b/.keep", "");
  // The picker reports resolved paths, and the temporary folder may be reached through a link, so
  // the expected path is resolved too.
  const std::string pick = std::filesystem::canonical(root.Path("pick")).string();
  {
    frmFolderSelect f;
    f.MyTitle = "Export folder";
    f.StartFolder = "C:\\Tpro\\PICK";
    f.Load();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(f.windowTitle(), "Export folder");
    EXPECT_EQ(f.Dir1->Path(), pick);
    ASSERT_EQ(f.Dir1->count(), 3);   // "..", a, b
    EXPECT_EQ(f.Dir1->item(1)->text(), "a");
    // A highlighted folder is not the answer; an opened one is.
    f.Dir1->setCurrentRow(2);
    // A double-click as a mouse gives it: a press first, then the double-click.
    const QPoint at = f.Dir1->visualItemRect(f.Dir1->item(1)).center();
    QTest::mouseClick(f.Dir1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(f.Dir1->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(WaitFor([&] { return f.Dir1->Path() == pick + "/a"; }));
    EXPECT_EQ(f.lblFolder->text().toStdString(), pick + "/a");
    // Folder a holds only x, so row 1 is now x. It is highlighted but not opened, and the answer
    // stays pick/a.
    f.Dir1->setCurrentRow(1);
    f.OKButton->click();
    EXPECT_FALSE(f.Cancelled);
    EXPECT_EQ(f.Result, pick + "/a");
  }
  {
    frmFolderSelect f;
    f.StartFolder = "Q:\\NOT\\READY";
    f.Load();
    // A start folder that cannot be reached falls back to the root folder.
    EXPECT_EQ(f.Dir1->Path(), "/");
    EXPECT_EQ(f.Drive1->itemText(0), "/");
    f.CancelButton->click();
    EXPECT_TRUE(f.Cancelled);
    EXPECT_EQ(f.Result, "");
  }
  {
    frmFolderSelect f;
    f.Load();
    f.close();
    // Closing the window without a button leaves Cancelled false, so an empty Result is the sign
    // that nothing was chosen.
    EXPECT_FALSE(f.Cancelled);
    EXPECT_EQ(f.Result, "");
  }
  // BrowseForFolder shows the picker modally and gives its answer.
  InstallTransferForms();
  // BrowseForFolder blocks until the picker closes, so the click is queued beforehand. The timer
  // fires inside the modal loop and finds the picker among the top-level windows.
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = dynamic_cast<frmFolderSelect*>(w)) f->OKButton->click();
  });
  // OK without opening anything answers the start folder, in its real spelling on disk.
  EXPECT_EQ(General::BrowseForFolder("Pick", "C:\\Tpro\\pick\\b"), pick + "/b");
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = dynamic_cast<frmFolderSelect*>(w)) f->CancelButton->click();
  });
  EXPECT_EQ(General::BrowseForFolder("Pick", "C:\\Tpro\\pick\\b"), "");
  // The editors' folder choosers of the windowed program show the same picker.
  QMdiArea area;
  InstallDetailWindows(&area);
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = dynamic_cast<frmFolderSelect*>(w)) f->OKButton->click();
  });
  std::string chosen;
  EXPECT_TRUE(Chooser().ChooseFolder("Export folder", "C:\\Tpro\\pick\\b", chosen));
  EXPECT_EQ(chosen, pick + "/b");
  // Both hooks outlive this test, while the area is a local object, so they are cleared before it
  // goes.
  SetChoosers(nullptr);
  General::SetFolderBrowser(nullptr);
}

}  // namespace
}  // namespace brenlo::manager::test
