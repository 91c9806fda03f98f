// The profile editor's and the permission editor's windows.
#include "manager/shell/ui/frmUserProfile.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QVBoxLayout>

#include "manager/shell/core/FormRoutines.h"
#include "manager/shell/users/clsUserProfiles.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {
// Two windows over two editors: one names, copies and deletes profiles, the other ticks the
// permissions of one profile in one category. In both, the controls only mirror the editor: a
// button or tick calls the editor, and FromEditor brings the controls back in line where the call
// can change what is shown. InstallProfileForms registers the makers of both windows with
// clsUserProfiles. Each form keeps a reference to its editor, which must outlive it.
QString P(const std::string& s) { return QString::fromStdString(brenlo::text::Cp1252ToUtf8(s)); }
std::string PC(const QString& s) { return brenlo::text::Utf8ToCp1252(s.toStdString()); }
// Shared by both windows. The position is the command number their click handlers test, so 1 is
// update and 4 is cancel; captions and tags must stay in step.
const char* kCaptions[5] = {"&New", "&Update", "&Delete", "&Restore", "&Cancel"};
const char* kTags[5] = {"new", "update", "delete", "restore", "cancel"};
}  // namespace

frmUserProfile::frmUserProfile(ProfileEditor& editor, QWidget* parent) : FormBase(parent), editor_(editor) {
  setObjectName("frmUserProfile");
  setWindowTitle("User Profiles");
  auto* all = new QVBoxLayout(this);
  auto* nameBox = new QGroupBox("Profile name", this);
  txtProfileName = static_cast<QLineEdit*>(Kind(new QLineEdit(nameBox), "TextBox", "txtProfileName"));
  txtProfileName->setMaxLength(40);
  (new QVBoxLayout(nameBox))->addWidget(txtProfileName);
  all->addWidget(nameBox);
  auto* perms = new QGroupBox("Permissions", this);
  auto* pl = new QHBoxLayout(perms);
  cmdAllSet = static_cast<QPushButton*>(Kind(new QPushButton("Allow all", perms), "RibbonButton", "cmdAllSet"));
  cmdAllClear = static_cast<QPushButton*>(Kind(new QPushButton("Clear all", perms), "RibbonButton", "cmdAllClear"));
  dcProfiles = static_cast<QComboBox*>(Kind(new QComboBox(perms), "DataCombo", "dcProfiles"));
  // Editable, so that FromEditor can leave the box blank: in a fixed list, setCurrentText("")
  // would find no such item and the first profile would stay selected.
  dcProfiles->setEditable(true);
  cmdCopy = static_cast<QPushButton*>(Kind(new QPushButton("Copy from profile", perms), "RibbonButton", "cmdCopy"));
  for (QWidget* w : std::initializer_list<QWidget*>{cmdAllSet, cmdAllClear, dcProfiles, cmdCopy}) pl->addWidget(w);
  all->addWidget(perms);
  auto* buttons = new QHBoxLayout;
  for (int i = 0; i < 5; ++i) {
    cmdCommands[i] = static_cast<QPushButton*>(Kind(new QPushButton(kCaptions[i], this), "RibbonButton", "cmdCommands", i, kTags[i]));
    buttons->addWidget(cmdCommands[i]);
    QObject::connect(cmdCommands[i], &QPushButton::clicked, this, [this, i] {
      clsCursorBusy busy;
      // The name is the one field the commands need from the controls; the permission buttons
      // below call the editor directly.
      editor_.ProfileName = PC(txtProfileName->text());
      switch (i) {
        case 0: editor_.New(); break;
        case 1: editor_.Save(); break;
        case 2: editor_.Delete(); break;
        case 4: editor_.Cancel(); break;
        default: break;   // "restore" does nothing here
      }
      FromEditor();
    });
  }
  cmdClose = static_cast<QPushButton*>(Kind(new QPushButton("&Close", this), "RibbonButton", "cmdClose"));
  buttons->addWidget(cmdClose);
  all->addLayout(buttons);
  // No FromEditor follows, since this window shows no permission states that could change.
  QObject::connect(cmdAllSet, &QPushButton::clicked, this, [this] { editor_.AllowAll(true); });
  QObject::connect(cmdAllClear, &QPushButton::clicked, this, [this] { editor_.AllowAll(false); });
  QObject::connect(cmdCopy, &QPushButton::clicked, this, [this] {
    // The source profile is read at the click, as no signal keeps CopyFrom in step with the box.
    editor_.CopyFrom = PC(dcProfiles->currentText());
    editor_.CopyPermissions();
  });
  QObject::connect(cmdClose, &QPushButton::clicked, this, [this] { parentWidget() ? parentWidget()->close() : close(); });
  FromEditor();
}

void frmUserProfile::FromEditor() {
  txtProfileName->setText(P(editor_.ProfileName));
  dcProfiles->clear();
  for (const std::string& p : editor_.Profiles()) dcProfiles->addItem(P(p));
  dcProfiles->setCurrentText("");
  EnableEditControls(this, true);
  ApplyEditPermissions(this);
  // Combined with the state the two calls above left, so NameEnabled can close the field but not
  // open it: enabled there and NameEnabled false gives disabled.
  txtProfileName->setEnabled(txtProfileName->isEnabled() && editor_.NameEnabled);
  for (QWidget* w : std::initializer_list<QWidget*>{cmdAllSet, cmdAllClear, dcProfiles, cmdCopy})
    w->setEnabled(editor_.CopyEnabled);
}

frmUserProfileEntry::frmUserProfileEntry(PermissionEditor& editor, QWidget* parent) : FormBase(parent), editor_(editor) {
  setObjectName("frmUserProfileEntry");
  setWindowTitle("User Profile Entries");
  auto* all = new QVBoxLayout(this);
  auto* head = new QFormLayout;
  labProfileName = new QLabel(this);
  labProfileName->setObjectName("labProfileName");
  labCategory = new QLabel(this);
  labCategory->setObjectName("labCategory");
  head->addRow("Profile Name:", labProfileName);
  head->addRow("Category:", labCategory);
  all->addLayout(head);
  auto* perms = new QGroupBox("Permissions", this);
  auto* pl = new QVBoxLayout(perms);
  // The box index is also the index into the editor's captions, visible flags and permits, so all
  // of them need eight entries in the same order.
  for (int i = 0; i < 8; ++i) {
    chkPermit[i] = static_cast<QCheckBox*>(Kind(new QCheckBox(perms), "CheckBox", "chkPermit", i));
    pl->addWidget(chkPermit[i]);
    QObject::connect(chkPermit[i], &QCheckBox::toggled, this, [this, i](bool on) {
      // setChecked in FromEditor fires toggled too; without the flag, filling the boxes would be
      // written back as the user's edits.
      if (!filling_) editor_.SetPermit(i, on);
    });
  }
  all->addWidget(perms);
  auto* setRow = new QHBoxLayout;
  for (int i = 0; i < 2; ++i) {
    cmdSetAll[i] = static_cast<QPushButton*>(Kind(new QPushButton(i == 0 ? "Set all" : "Clear all", this), "RibbonButton", "cmdSetAll", i));
    setRow->addWidget(cmdSetAll[i]);
    QObject::connect(cmdSetAll[i], &QPushButton::clicked, this, [this, i] {
      // Button 0 sets and button 1 clears. The refill afterwards brings the ticks in line with the
      // editor.
      editor_.SetAll(i == 0);
      FromEditor();
    });
  }
  all->addLayout(setRow);
  framServerLevel = new QGroupBox("Max auth. level", this);
  framServerLevel->setObjectName("framServerLevel");
  txtServerLevel = new QSpinBox(framServerLevel);
  txtServerLevel->setObjectName("txtServerLevel");
  // The spin box holds values to this range, so a level of 12 from the editor would be shown as 9.
  txtServerLevel->setRange(0, 9);
  // Given by hand because this box is not made through Kind like the other input controls.
  txtServerLevel->setProperty("controlKind", "TextBox");
  (new QVBoxLayout(framServerLevel))->addWidget(txtServerLevel);
  all->addWidget(framServerLevel);
  QObject::connect(txtServerLevel, &QSpinBox::valueChanged, this, [this](int v) {
    // The editor takes the level as text, so 7 is passed as "7". The flag keeps a refill from
    // counting as an edit.
    if (!filling_) editor_.SetLevel(std::to_string(v));
  });
  labMsg = new QLabel(this);
  labMsg->setObjectName("labMsg");
  all->addWidget(labMsg);
  auto* buttons = new QHBoxLayout;
  for (int i = 0; i < 5; ++i) {
    cmdCommands[i] = static_cast<QPushButton*>(Kind(new QPushButton(kCaptions[i], this), "RibbonButton", "cmdCommands", i, kTags[i]));
    buttons->addWidget(cmdCommands[i]);
    QObject::connect(cmdCommands[i], &QPushButton::clicked, this, [this, i] {
      clsCursorBusy busy;
      // New and delete have no action in this window; FromEditor keeps their buttons disabled.
      if (i == 1) editor_.Update();
      else if (i == 3) editor_.Restore();
      else if (i == 4) editor_.Cancel();
      FromEditor();
    });
  }
  cmdClose = static_cast<QPushButton*>(Kind(new QPushButton("&Close", this), "RibbonButton", "cmdClose"));
  buttons->addWidget(cmdClose);
  QObject::connect(cmdClose, &QPushButton::clicked, this, [this] { parentWidget() ? parentWidget()->close() : close(); });
  all->addLayout(buttons);
  FromEditor();
}

// Copies the editor's state to the controls with filling_ raised, so the signals this causes do
// not reach the editor. The order matters: values first, then the enabled states, with the two
// unused commands closed last.
void frmUserProfileEntry::FromEditor() {
  filling_ = true;
  labProfileName->setText(P(editor_.ProfileName));
  labCategory->setText(P(editor_.Category));
  for (int i = 0; i < 8; ++i) {
    chkPermit[i]->setText(P(editor_.captions[i]));
    chkPermit[i]->setVisible(editor_.visible[i]);
    // Caught for each box separately: a permit that cannot be read leaves its own tick unchanged
    // and the remaining boxes are still filled.
    try {
      chkPermit[i]->setChecked(editor_.Permit(i));
    } catch (const std::exception&) {
    }
  }
  framServerLevel->setVisible(editor_.levelVisible);
  try {
    txtServerLevel->setValue(editor_.Level());
  } catch (const std::exception&) {
  }
  EnableEditControls(this, editor_.Editable);
  // Skipped for an entry that is not editable, so the permissions do not touch the state just set
  // for it.
  if (editor_.Editable) ApplyEditPermissions(this);
  // After the group calls above, so the buttons end up disabled whatever those calls did.
  cmdCommands[0]->setEnabled(false);
  cmdCommands[2]->setEnabled(false);
  labMsg->setText(P(editor_.Message));
  // A hidden label takes no room in the layout, so the window shows no gap when there is no
  // message.
  labMsg->setVisible(!editor_.Message.empty());
  filling_ = false;
}

void InstallProfileForms(QWidget* workArea) {
  // One pointer for each kind of window, so opening the permission window does not replace the
  // profile window. All three are static because the makers run long after this function has
  // returned.
  static QPointer<QWidget> area, profile, entry;
  area = workArea;
  clsUserProfiles::SetFormMakers(
      [](ProfileEditor& e, bool show) {
        auto* f = static_cast<frmUserProfile*>(ShowSingleForm(profile, [&e] { return new frmUserProfile(e); }, show, area));
        // Runs for a new window and for one already open, which may show older values; no form
        // means nothing to fill.
        if (f) f->FromEditor();
      },
      [](PermissionEditor& e, bool show) {
        auto* f = static_cast<frmUserProfileEntry*>(ShowSingleForm(entry, [&e] { return new frmUserProfileEntry(e); }, show, area));
        if (f) f->FromEditor();
      });
}

}  // namespace brenlo::manager
