// Windows of the detail forms.
#include "manager/shell/ui/DetailWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QKeyEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QIcon>
#include <QFrame>
#include <QScrollArea>
#include <QTextCursor>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

#include "manager/shell/core/FormRoutines.h"
#include "manager/shell/core/General.h"
#include "manager/shell/core/KeyedTabs.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/ui/AfterPaints.h"
#include "manager/shell/ui/MainGridView.h"
#include "manager/shell/ui/ReportListView.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {
// The form's texts are in code page 1252 and the widgets want Unicode, so captions, contents and
// tips pass through here. Names and keys do not: they go in by fromStdString and come back by
// toStdString, and the two ways must not be mixed for one value, or a key with an accented letter
// would no longer be found.
QString WinText(const std::string& s) { return QString::fromStdString(brenlo::text::Cp1252ToUtf8(s)); }
// The way back, for what the user types or chooses, before it is handed to a control or a caller.
std::string BoxText(const QString& s) { return brenlo::text::Utf8ToCp1252(s.toStdString()); }
}  // namespace

// Builds the widgets once from the form's pages, controls and timers; after that ShowControls and
// Paint just bring them up to date. The signal handlers keep references to the form's controls and
// timers, so these must stay at their addresses until Detach has cut the links.
DetailWindow::DetailWindow(DetailForm& form, QWidget* parent) : FormBase(parent), form_(form) {
  setObjectName(QString::fromStdString(form.Name));
  setWindowTitle(WinText(form.Caption));
  auto* all = new QVBoxLayout(this);
  auto* top = new QFormLayout;
  all->addLayout(top);
  // Layouts by place. A page has its name as key, an inner page "page\ninner", and a frame the
  // place, two line breaks and the frame's path: frame "Tax" on page "Prices" is "Prices\n\nTax".
  // The doubled break keeps a frame from being taken for an inner page of the same name.
  std::map<std::string, QFormLayout*> pageLayouts;
  if (!form.pages.empty()) {
    tabs_ = static_cast<QTabWidget*>(Kind(new QTabWidget(this), "SSTab", QString::fromStdString(form.tabsName)));
    for (const std::string& p : form.pages) {
      auto* page = new QWidget(tabs_);
      pageLayouts[p] = new QFormLayout(page);
      tabs_->addTab(page, WinText(p));
      const auto inner = form.innerTabs.find(p);
      if (inner == form.innerTabs.end()) continue;
      // The tab's own strip, at its top; its controls go on its pages.
      auto* strip = static_cast<QTabWidget*>(Kind(new QTabWidget(page), "SSTab", QString::fromStdString(inner->second.name)));
      for (const std::string& q : inner->second.pages) {
        auto* innerPage = new QWidget(strip);
        pageLayouts[p + "\n" + q] = new QFormLayout(innerPage);
        strip->addTab(innerPage, WinText(q));
      }
      pageLayouts[p]->addRow(strip);
    }
    all->addWidget(tabs_);
    // A page's handler may enable or disable controls (the product window's commands): shown at once.
    QObject::connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) {
      // The page is stored before anything else runs: onPage may look at it, and ShowControls
      // would otherwise turn the tabs back to the old page. The connection is made after the pages
      // were added, so the change signal of the first addTab does not reach the form.
      form_.currentPage = i;
      if (form_.onPage) form_.onPage(i);
      ShowControls();
    });
  }
  auto* bar = new QHBoxLayout;
  for (const auto& owned : form.Controls()) {
    BoundControl& c = *owned;
    // These two stand in the bar at the foot of the window, whatever page or frame they name.
    if (c.kind == ControlKind::Button && (c.name == "cmdCommands" || c.name == "cmdClose")) {
      bar->addWidget(Make(c, this));
      continue;
    }
    QFormLayout* layout = top;
    QWidget* parentWidget = this;
    const std::string place = c.innerPage.empty() ? c.page : c.page + "\n" + c.innerPage;
    // A control whose page has no layout stays in the top part, above the tabs.
    if (!c.page.empty() && pageLayouts.count(place)) {
      layout = pageLayouts[place];
      parentWidget = layout->parentWidget();
    }
    // The controls of one titled frame stand together in it, where its first one stands.
    // A frame inside a frame is the outer's path, a line break, then its own title.
    for (size_t from = 0; !c.frame.empty() && from <= c.frame.size();) {
      const size_t end = std::min(c.frame.find('\n', from), c.frame.size());
      // A reference into the map: filling inFrame below also records the box for the next control
      // with the same path.
      QFormLayout*& inFrame = pageLayouts[place + "\n\n" + c.frame.substr(0, end)];
      if (!inFrame) {
        const std::string title = c.frame.substr(from, end - from);
        // A title that begins with "fram" and has no blank is taken for a name, not a caption. The
        // box then shows no title and carries the text as its object name, by which Paint knows
        // the frames to hide once their contents are hidden.
        const bool named = title.rfind("fram", 0) == 0 && title.find(' ') == std::string::npos;
        auto* box = new QGroupBox(named ? QString() : WinText(title), parentWidget);
        if (named) box->setObjectName(QString::fromStdString(title));
        inFrame = new QFormLayout(box);
        layout->addRow(box);
      }
      layout = inFrame;
      parentWidget = inFrame->parentWidget();
      from = end + 1;
    }
    QWidget* w = Make(c, parentWidget);
    // Check boxes, option buttons and buttons show their caption themselves.
    const bool captionBeside = c.kind != ControlKind::Check && c.kind != ControlKind::Option &&
                               c.kind != ControlKind::Button && !c.caption.empty();
    if (captionBeside) layout->addRow(WinText(c.caption), w);
    else layout->addRow(w);
  }
  all->addLayout(bar);
  for (FormTimer* t : form.timers) {
    auto* qt = new QTimer(this);
    qt->setSingleShot(false);
    timers_.push_back(qt);
    // The form calls this after changing enabled or interval. Starting a timer that already runs
    // restarts it, so a new interval counts from this moment.
    t->changed = [qt, t] {
      if (t->enabled) qt->start(t->interval);
      else qt->stop();
    };
    QObject::connect(qt, &QTimer::timeout, this, [t] { t->Fire(); });
  }
  form.changed = [this] { ShowControls(); };
  // An empty name brings the window itself to the front. A name the form does not know, or a
  // control without a widget, changes nothing.
  form.focus = [this](const std::string& name) {
    if (name.empty()) {
      activateWindow();
      return;
    }
    if (BoundControl* c = form_.Control(name))
      if (QWidget* w = Widget(*c)) w->setFocus();
  };
  ShowControls();
}

DetailWindow::~DetailWindow() { Detach(); }

// Cuts the links between window and form in both directions, so that either can go first from here
// on. It is reached from the destructors, from a form closing itself and from MakeOrDrop, and the
// flag makes repeated calls return at once.
void DetailWindow::Detach() {
  if (detached_) return;
  // Called before the flag is set, so the handler still finds the window attached to its form.
  if (onDetach) onDetach();
  detached_ = true;
  // The window only waits for its deletion now: its controls' signals are blocked rather than each
  // connection taken apart (a window of many controls is detached as its list closes).
  for (auto& [c, w] : widgets_) {
    w->blockSignals(true);
    // The line inside an editable combo box is an object of its own with its own connection to the
    // control; blocking the combo does not silence it.
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit()) combo->lineEdit()->blockSignals(true);
    w->removeEventFilter(this);
  }
  for (auto& [c, steps] : steppers_)
    for (QToolButton* step : steps) step->blockSignals(true);
  // A timeout would fire the form's timer even though the window is already on its way out, so the
  // timers are stopped and disconnected as well.
  for (QTimer* t : timers_) {
    t->stop();
    QObject::disconnect(t, nullptr, this, nullptr);
  }
  if (tabs_) QObject::disconnect(tabs_, nullptr, this, nullptr);
  // The form may live on without this window. Its callbacks captured the window, and a later
  // change in the form would call into a deleted object if they stayed.
  for (const auto& owned : form_.Controls()) owned->repaint = nullptr;
  for (FormTimer* t : form_.timers) t->changed = nullptr;
  form_.changed = nullptr;
  form_.focus = nullptr;
}

// Null for a control that Make has not registered; the callers test for it.
QWidget* DetailWindow::Widget(const BoundControl& c) const {
  auto it = widgets_.find(&c);
  return it == widgets_.end() ? nullptr : it->second;
}

// Makes the widget for one control, connects the user's actions to the control's User... methods
// and registers the widget for Paint. The widget returned goes into the layout and is not always
// the registered one: a text box with step arrows comes back inside a box that holds both.
QWidget* DetailWindow::Make(BoundControl& c, QWidget* parent) {
  QWidget* w = nullptr;
  const QString name = QString::fromStdString(c.name);
  switch (c.kind) {
    case ControlKind::Text: {
      if (c.multiLine) {
        auto* edit = new QPlainTextEdit(parent);
        edit->setFont(QFont("Courier New", -1, QFont::Bold));
        // Unlike textEdited of a one-line box, textChanged also comes when the program sets the
        // text; Paint blocks the signals for that reason.
        QObject::connect(edit, &QPlainTextEdit::textChanged, this, [&c, edit] {
          const QString t = edit->toPlainText();
          const int pos = edit->textCursor().position();
          // The form's text breaks lines with CR LF; the caret counts them as two characters.
          c.caret = pos + static_cast<int>(t.left(pos).count('\n'));
          std::string text = BoxText(t);
          std::string crlf;
          for (char ch : text) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
          c.UserText(crlf);
        });
        edit->installEventFilter(this);
        w = Kind(edit, "TextBox", name, c.index);
        break;
      }
      auto* box = new QLineEdit(parent);
      if (c.maxLength > 0) box->setMaxLength(c.maxLength);
      if (c.password) box->setEchoMode(QLineEdit::Password);
      if (c.digitsOnly) KeyDigitsOnly(box);
      if (c.decimalOnly) KeyDecimalOnly(box);
      if (c.rightAligned) box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (!c.inputMask.empty()) box->setInputMask(QString::fromStdString(c.inputMask));
      // textEdited comes for the user's typing and not for setText, so painting a box does not
      // report its text back. Leaving the box or pressing Enter ends the edit and is passed on
      // separately.
      QObject::connect(box, &QLineEdit::textEdited, this, [&c](const QString& t) { c.UserText(BoxText(t)); });
      QObject::connect(box, &QLineEdit::editingFinished, this, [&c] { c.UserLeave(); });
      box->installEventFilter(this);
      w = Kind(box, "TextBox", name, c.index);
      break;
    }
    case ControlKind::Check: {
      auto* box = new QCheckBox(WinText(c.caption), parent);
      QObject::connect(box, &QCheckBox::clicked, this, [&c](bool on) { c.UserClick(on ? 1 : 0); });
      w = Kind(box, "CheckBox", name, c.index);
      break;
    }
    case ControlKind::Combo: {
      auto* combo = new QComboBox(parent);
      combo->setEditable(c.editable);
      // Typed text stays as typed: no completion to the first entry that begins with it.
      if (c.editable) combo->setCompleter(nullptr);
      // activated comes when the user picks an entry, even the one already current, and not when
      // Paint sets the index.
      QObject::connect(combo, &QComboBox::activated, this, [&c](int i) { c.UserPick(i); });
      if (c.editable) {
        if (c.digitsOnly) KeyDigitsOnly(combo->lineEdit());
        QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, this, [&c](const QString& t) { c.UserText(BoxText(t)); });
      }
      w = Kind(combo, "DataList", name, c.index);
      break;
    }
    case ControlKind::Option: {
      auto* option = new QRadioButton(WinText(c.caption), parent);
      // The form keeps the group: each button shows its own value.
      option->setAutoExclusive(false);
      // With exclusivity off, a click on a button that is on would switch it off on screen. The
      // form is told 1 either way, and the next Paint sets the button from the control's value.
      QObject::connect(option, &QRadioButton::clicked, this, [&c] { c.UserClick(1); });
      w = Kind(option, "OptionButton", name, c.index);
      break;
    }
    case ControlKind::CheckList: {
      auto* list = new QTreeWidget(parent);
      list->setRootIsDecorated(false);
      list->setSelectionMode(QAbstractItemView::NoSelection);
      QObject::connect(list, &QTreeWidget::itemChanged, this, [this, &c](QTreeWidgetItem* item, int column) {
        // The entry is found by the key stored with the row, not by the row's number. Column 0
        // carries the tick and the other columns carry text, so a change is read as the one or the
        // other by its column.
        const int entry = c.FindEntry(item->data(0, Qt::UserRole).toString().toStdString());
        if (column == 0) return c.UserTick(entry, item->checkState(0) == Qt::Checked);
        // A typed cell the form refuses shows what it holds again.
        if (!c.UserCellText(entry, column, BoxText(item->text(column))).empty()) Paint(c);
      });
      // Cells are edited only where the form lets them be, from a double click.
      list->setEditTriggers(QAbstractItemView::NoEditTriggers);
      QObject::connect(list, &QTreeWidget::itemDoubleClicked, this, [&c, list](QTreeWidgetItem* item, int column) {
        // Column 0 is left out because its changes are read as ticks. For the others the form is
        // asked first, and the cell opens when UserCellBegin agrees.
        if (column <= 0 || !c.onCellEdit) return;
        if (!c.UserCellBegin(c.FindEntry(item->data(0, Qt::UserRole).toString().toStdString()), column)) return;
        // An item has to be editable before editItem can open it, and with the edit triggers off
        // this is the one way in.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        list->editItem(item, column);
      });
      w = Kind(list, "ListView", name, c.index);
      break;
    }
    case ControlKind::ReportList: w = Kind(MakeReportListView(c, parent, this), "ListView", name, c.index); break;
    case ControlKind::CheckTree: {
      auto* tree = new QTreeWidget(parent);
      tree->setHeaderHidden(true);
      tree->setSelectionMode(QAbstractItemView::NoSelection);
      // A click on a node's box reaches the form, which passes it one level down.
      QObject::connect(tree, &QTreeWidget::itemChanged, this, [&c](QTreeWidgetItem* item, int column) {
        if (column != 0) return;
        // The signal also comes for changes that are not ticks, so the box is compared with the
        // node and the form hears of real differences. An item whose key is not found is passed
        // over.
        const int i = c.FindNode(item->data(0, Qt::UserRole).toString().toStdString());
        const bool on = item->checkState(0) == Qt::Checked;
        if (i >= 0 && c.nodes[static_cast<size_t>(i)].ticked != on) c.UserTickNode(i, on);
      });
      w = Kind(tree, "TreeView", name, c.index);
      break;
    }
    case ControlKind::Label:
      w = Kind(new QLabel(parent), "Label", name, c.index);
      // A label that acts when clicked (a banner) takes the mouse.
      if (c.onClick) {
        w->setCursor(Qt::PointingHandCursor);
        clickable_[w] = &c;
        w->installEventFilter(this);
      }
      break;
    case ControlKind::UpDown: {
      // The pair's halves: up on top, down below, as the mouse finds them.
      auto* pair = new QWidget(parent);
      auto* column = new QVBoxLayout(pair);
      column->setContentsMargins(0, 0, 0, 0);
      column->setSpacing(0);
      for (int delta : {1, -1}) {
        auto* arrow = new QToolButton(pair);
        arrow->setObjectName(delta > 0 ? "up" : "down");
        arrow->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
        // Qt sends released before clicked, so one click reaches the control as UserArrowPress,
        // UserArrowRelease and then UserArrow.
        QObject::connect(arrow, &QToolButton::clicked, this, [&c, delta] { c.UserArrow(delta); });
        QObject::connect(arrow, &QToolButton::pressed, this, [&c, delta, pair] {
          // The press is reported as a height within the pair: 0 for the upper arrow, the full
          // height for the lower. A pair 24 pixels high counts as 40, so the lower arrow gives 40
          // of 40; one 60 pixels high gives 60 of 60.
          const int h = std::max(pair->height(), 40);
          c.UserArrowPress(delta > 0 ? 0 : h, h);
        });
        QObject::connect(arrow, &QToolButton::released, this, [&c] { c.UserArrowRelease(); });
        column->addWidget(arrow);
      }
      w = Kind(pair, "UpDown", name, c.index);
      break;
    }
    case ControlKind::Button: {
      auto* b = new QPushButton(WinText(c.caption), parent);
      // The order for one click is UserMouseDown, UserMouseUp, UserPress, since clicked follows
      // released.
      QObject::connect(b, &QPushButton::clicked, this, [&c] { c.UserPress(); });
      QObject::connect(b, &QPushButton::pressed, this, [&c] { c.UserMouseDown(); });
      QObject::connect(b, &QPushButton::released, this, [&c] { c.UserMouseUp(); });
      w = Kind(b, "RibbonButton", name, c.index, QString::fromStdString(c.tip));
      break;
    }
  }
  // Text boxes already have this filter for their focus events. Installing it again does not
  // double it; Qt just moves it to the front.
  if (form_.enterAsTab) w->installEventFilter(this);
  if (c.draggable || c.onDrop) {
    dragDrop_[w] = &c;
    w->setAcceptDrops(static_cast<bool>(c.onDrop));
    w->installEventFilter(this);
  }
  if (!c.tip.empty() && c.kind != ControlKind::Button) w->setToolTip(WinText(c.tip));
  // Registered before repaint is set, because Paint finds the widget through this map.
  widgets_[&c] = w;
  c.repaint = [this, &c] { Paint(c); };
  // A stepMax below stepMin means no arrows: 0 to 9 gets them, 0 to -1 does not. An equal pair
  // still does.
  if (c.kind != ControlKind::Text || c.stepMax < c.stepMin) return w;
  // The up-down beside its box.
  auto* box = new QWidget(parent);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  // The text box moves into the row box, so its parent is now that box and no longer the page.
  // Paint relies on this to find the caption beside it.
  w->setParent(box);
  row->addWidget(w);
  for (int delta : {1, -1}) {
    auto* step = new QToolButton(box);
    step->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
    QObject::connect(step, &QToolButton::clicked, this, [&c, delta] { c.UserStep(delta); });
    steppers_[&c].push_back(step);
    row->addWidget(step);
  }
  row->addStretch();
  return box;
}

// Writes the state of one control into its widget. It runs for a single control through repaint
// and for the whole form through ShowControls, so it must bear being called at any moment, also
// while the user is typing: contents are compared first and written where they differ.
void DetailWindow::Paint(BoundControl& c) {
  QWidget* w = Widget(c);
  if (!w) return;
  // Without this, setting a tick or a text would come back through the handlers of Make as if the
  // user had done it.
  QSignalBlocker block(w);
  switch (c.kind) {
    case ControlKind::Text: {
      if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) {
        // The edit box breaks lines with a bare LF, so the CR of each CR LF pair is dropped. A CR
        // standing alone is kept.
        std::string plain;
        for (size_t i = 0; i < c.text.size(); ++i)
          if (!(c.text[i] == '\r' && i + 1 < c.text.size() && c.text[i + 1] == '\n')) plain += c.text[i];
        const QString shown = WinText(plain);
        // setPlainText throws away the caret and the undo steps, so it is left out when the box
        // already shows the text, as it does while the user types.
        if (edit->toPlainText() != shown) {
          edit->setPlainText(shown);
          int pos = c.caret < 0 ? static_cast<int>(shown.size()) : c.caret;
          // The form's caret counts CR characters that the box does not have, so those before it
          // are taken off: caret 5 in "ab\r\ncd" has one CR before it and becomes 4, behind the c.
          // The clamp below keeps the result inside the shown text.
          pos -= static_cast<int>(WinText(c.text.substr(0, static_cast<size_t>(std::min<int>(pos, static_cast<int>(c.text.size()))))).count('\r'));
          QTextCursor cursor = edit->textCursor();
          cursor.setPosition(std::clamp(pos, 0, static_cast<int>(shown.size())));
          edit->setTextCursor(cursor);
        }
        edit->setReadOnly(c.readOnly);
        break;
      }
      auto* box = static_cast<QLineEdit*>(w);
      // A box whose key filter follows the form's state (the product search by number or by text).
      if (!c.decimalOnly && c.digitsOnly != (box->validator() != nullptr)) {
        if (c.digitsOnly) KeyDigitsOnly(box);
        else box->setValidator(nullptr);
      }
      // setText puts the caret at the end, which would disturb typing in the middle of a word; an
      // equal text is therefore not set again.
      if (box->text() != WinText(c.text)) box->setText(WinText(c.text));
      box->setReadOnly(c.readOnly);
      break;
    }
    case ControlKind::Check: {
      auto* box = static_cast<QCheckBox*>(w);
      // The third state is allowed while the value is 2 and not otherwise, since a box left in
      // three states would let the user click his way to the partial one.
      box->setTristate(c.value == 2);
      box->setCheckState(c.value == 2 ? Qt::PartiallyChecked : c.value ? Qt::Checked : Qt::Unchecked);
      break;
    }
    case ControlKind::Combo: {
      auto* combo = static_cast<QComboBox*>(w);
      const int n = c.list ? c.list->Count() : 0;
      // The entries are refilled when their number or a text differs. A control without a list
      // counts as having none.
      bool same = combo->count() == n;
      for (int i = 0; same && i < n; ++i) same = combo->itemText(i) == WinText(c.list->Text(i));
      if (!same) {
        combo->clear();
        for (int i = 0; i < n; ++i) combo->addItem(WinText(c.list->Text(i)));
      }
      const int i = c.ListIndex();
      combo->setCurrentIndex(i);
      // Comes after setCurrentIndex, which writes the entry's own text into the line: text the
      // user typed that is not that entry has to be put back over it.
      if (c.editable) {
        QSignalBlocker blockLine(combo->lineEdit());
        if (combo->currentText() != WinText(c.text)) combo->setEditText(WinText(c.text));
      }
      break;
    }
    case ControlKind::Label: {
      auto* label = static_cast<QLabel*>(w);
      label->setText(WinText(c.text));
      // Colours as the system stores them: red in the low byte, blue in the high one.
      QString style = c.foreColor ? QString("color: rgb(%1, %2, %3);").arg(c.foreColor & 0xFF).arg((c.foreColor >> 8) & 0xFF).arg((c.foreColor >> 16) & 0xFF)
                                  : QString();
      if (c.backColor >= 0)
        style += QString("background-color: rgb(%1, %2, %3);").arg(c.backColor & 0xFF).arg((c.backColor >> 8) & 0xFF).arg((c.backColor >> 16) & 0xFF);
      label->setStyleSheet(style);
      break;
    }
    case ControlKind::Option: static_cast<QRadioButton*>(w)->setChecked(c.value != 0); break;
    case ControlKind::CheckList: {
      auto* list = static_cast<QTreeWidget*>(w);
      // As many columns as the headers or the longest entry need, and at least one, which holds
      // the tick.
      size_t columns = c.headers.size();
      for (const CheckListEntry& e : c.entries) columns = std::max(columns, e.columns.size());
      // The rows are kept when their number, keys and texts still match, so a change of ticks
      // alone does not lose the scroll position. Otherwise the list is cleared and filled again.
      bool same = list->topLevelItemCount() == static_cast<int>(c.entries.size()) &&
                  list->columnCount() == static_cast<int>(std::max<size_t>(columns, 1));
      for (int i = 0; same && i < list->topLevelItemCount(); ++i) {
        const CheckListEntry& e = c.entries[static_cast<size_t>(i)];
        QTreeWidgetItem* item = list->topLevelItem(i);
        same = item->data(0, Qt::UserRole).toString().toStdString() == e.key;
        for (size_t k = 0; same && k < e.columns.size(); ++k) same = item->text(static_cast<int>(k)) == WinText(e.columns[k]);
      }
      if (!same) {
        list->clear();
        list->setColumnCount(static_cast<int>(std::max<size_t>(columns, 1)));
        QStringList captions;
        for (const auto& h : c.headers) captions << WinText(h.first);
        list->setHeaderLabels(captions);
        for (const CheckListEntry& e : c.entries) {
          auto* item = new QTreeWidgetItem(list);
          for (size_t k = 0; k < e.columns.size(); ++k) item->setText(static_cast<int>(k), WinText(e.columns[k]));
          item->setData(0, Qt::UserRole, QString::fromStdString(e.key));
          item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        }
      }
      // The second part of a header is its share of the width: 0.25 gives 100 pixels in a view 400
      // wide. The floor of 300 keeps the columns readable while the view is still narrow, as
      // before its first layout.
      const int width = std::max(list->viewport()->width(), 300);
      for (size_t k = 0; k < c.headers.size(); ++k)
        list->setColumnWidth(static_cast<int>(k), static_cast<int>(width * c.headers[k].second));
      // Ticks go by row number, which holds because the rows were just found equal to the entries
      // or built from them in the same order.
      for (int i = 0; i < list->topLevelItemCount(); ++i)
        list->topLevelItem(i)->setCheckState(0, c.entries[static_cast<size_t>(i)].ticked ? Qt::Checked : Qt::Unchecked);
      break;
    }
    case ControlKind::ReportList: PaintReportListView(c, static_cast<QTreeWidget*>(w)); break;
    case ControlKind::CheckTree: {
      auto* tree = static_cast<QTreeWidget*>(w);
      std::vector<QTreeWidgetItem*> items;
      // The iterator visits a node, then its children, then the next sibling. The comparison below
      // expects c.nodes in that order too; a list in another order would be built anew at each
      // painting.
      for (QTreeWidgetItemIterator it(tree); *it; ++it) items.push_back(*it);
      bool same = items.size() == c.nodes.size();
      for (size_t i = 0; same && i < items.size(); ++i)
        same = items[i]->data(0, Qt::UserRole).toString().toStdString() == c.nodes[i].key && items[i]->text(0) == WinText(c.nodes[i].text);
      if (!same) {
        tree->clear();
        items.clear();
        for (const CheckTreeNode& n : c.nodes) {
          // A negative parent makes a top node. Otherwise the parent's item is looked up in the
          // list being filled, so a parent must stand before its children in c.nodes.
          auto* item = n.parent < 0 ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(items[static_cast<size_t>(n.parent)]);
          item->setText(0, WinText(n.text));
          item->setData(0, Qt::UserRole, QString::fromStdString(n.key));
          item->setData(0, Qt::UserRole + 1, WinText(n.tag));
          item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
          items.push_back(item);
        }
        tree->expandAll();
      }
      for (size_t i = 0; i < items.size(); ++i) items[i]->setCheckState(0, c.nodes[i].ticked ? Qt::Checked : Qt::Unchecked);
      break;
    }
    case ControlKind::UpDown: break;
    case ControlKind::Button:
      // A button that shows what it holds (a layout area's content).
      if (!c.text.empty()) static_cast<QPushButton*>(w)->setText(WinText(c.text));
      // A two-state button shows its state (down while its value is set).
      if (static_cast<QPushButton*>(w)->isCheckable()) static_cast<QPushButton*>(w)->setChecked(c.value != 0);
      // A button with a look of its own (a level's colours); colours are stored red in the low byte.
      w->setStyleSheet(c.backColor < 0 ? QString()
                                       : QString("background-color: rgb(%1, %2, %3); color: rgb(%4, %5, %6)")
                                             .arg(c.backColor & 0xFF).arg((c.backColor >> 8) & 0xFF).arg((c.backColor >> 16) & 0xFF)
                                             .arg(c.foreColor & 0xFF).arg((c.foreColor >> 8) & 0xFF).arg((c.foreColor >> 16) & 0xFF));
      break;
  }
  // Looking up a control without arrows leaves an empty list in the map. That is why the step test
  // further down asks for a list that is not empty and not merely for an entry.
  for (QToolButton* step : steppers_[&c]) {
    step->setEnabled(c.enabled && !c.readOnly);
    step->setVisible(c.visible);
  }
  // The close button keeps its enabled state whatever the control says, so a form that disables
  // its controls can still be closed.
  if (c.kind != ControlKind::Button || c.name != "cmdClose") w->setEnabled(c.enabled);
  w->setVisible(c.visible);
  // A hidden control's caption beside it goes with it (a box with arrows stands in its own row).
  const auto steps = steppers_.find(&c);
  // The widget that stands in the form layout: the row box for a text box with arrows, otherwise
  // the widget itself. The caption is found by it.
  QWidget* field = steps != steppers_.end() && !steps->second.empty() ? w->parentWidget() : w;
  if (auto* rows = field->parentWidget() ? qobject_cast<QFormLayout*>(field->parentWidget()->layout()) : nullptr)
    if (QWidget* caption = rows->labelForField(field)) caption->setVisible(c.visible);
  // A frame without a title goes while all it holds is hidden.
  if (auto* box = qobject_cast<QGroupBox*>(field->parentWidget()); box && box->title().isEmpty() && !box->objectName().isEmpty()) {
    bool any = false;
    // Asks the controls and not the widgets for their visibility: a widget also counts as
    // invisible while its page or window is not shown, which would hide the frame for good.
    for (const auto& [held, widget] : widgets_) any = any || (widget->parentWidget() == box && held->visible);
    box->setVisible(any);
  }
  if (!c.tip.empty() && c.kind != ControlKind::Button) w->setToolTip(WinText(c.tip));
}

// Puts every tab page into a scroll area, so that the window can be made smaller than its pages.
// It belongs after the constructor, which creates the pages, and is meant for one call: another
// would wrap the scroll areas once more.
void DetailWindow::ScrollPages() {
  if (!tabs_) return;
  // Taking out and putting back tabs changes the current one for a moment; blocked, this does not
  // reach the form as a change of page.
  QSignalBlocker block(tabs_);
  const int current = tabs_->currentIndex();
  for (int i = 0; i < tabs_->count(); ++i) {
    QWidget* page = tabs_->widget(i);
    const QString caption = tabs_->tabText(i);
    const QIcon icon = tabs_->tabIcon(i);
    // removeTab does not delete the page. The scroll area then takes it over, and going back in at
    // the same index keeps the page numbers the form uses.
    tabs_->removeTab(i);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(page);
    tabs_->insertTab(i, scroll, icon, caption);
  }
  tabs_->setCurrentIndex(current);
}

// Brings the whole window in line with the form: title, controls, which tabs are offered and the
// current page. The form calls it through changed, and it does nothing after Detach.
void DetailWindow::ShowControls() {
  if (detached_) return;
  // A form may change its caption between rows (the paid-in and paid-out texts share one).
  if (windowTitle() != WinText(form_.Caption)) setWindowTitle(WinText(form_.Caption));
  for (const auto& owned : form_.Controls()) Paint(*owned);
  if (tabs_ && form_.keyedTabs) {
    const KeyedTabs& keyed = *form_.keyedTabs;
    // Stops at the shorter of the two lists, so tabs beyond the keyed ones keep their state.
    for (int i = 0; i < tabs_->count() && i < keyed.Count(); ++i) {
      tabs_->tabBar()->setTabData(i, QString::fromStdString(keyed.Key(i)));
      tabs_->setTabVisible(i, keyed.Offered(i));
    }
    // Settled before the comparison below, so that the tabs turn to the page that Shown gives for
    // the form's page.
    form_.currentPage = keyed.Shown(form_.currentPage);
  }
  if (tabs_ && tabs_->currentIndex() != form_.currentPage) {
    // The form has already chosen this page, so it must not be told of it again through onPage.
    QSignalBlocker block(tabs_);
    tabs_->setCurrentIndex(form_.currentPage);
  }
}

void DetailWindow::changeEvent(QEvent* e) {
  // The flag is tested first because the form may no longer exist once the window is detached.
  if (!detached_ && e->type() == QEvent::ActivationChange && isActiveWindow()) form_.Activated();
  FormBase::changeEvent(e);
}

// Sees the events of the widgets that Make gave it, before they do. Dragging comes first, then
// clickable labels, then Enter as Tab, then the focus of text boxes. Returning true ends the event
// here; the focus events are just noted and go on to the widget.
bool DetailWindow::eventFilter(QObject* watched, QEvent* e) {
  if (detached_) return FormBase::eventFilter(watched, e);
  if (const auto dd = dragDrop_.find(watched); dd != dragDrop_.end()) {
    BoundControl& c = *dd->second;
    // The drag begins with the press itself, without waiting for a movement, and exec returns when
    // it is over. The press is used up, so a draggable control gets no ordinary click.
    if (e->type() == QEvent::MouseButtonPress && c.draggable) {
      // The label's index travels with the drag.
      auto* drag = new QDrag(static_cast<QWidget*>(watched));
      auto* data = new QMimeData;
      // The index travels as decimal digits, 3 as "3", under a type of its own. The drop side asks
      // for that type and so ignores other things dragged over it.
      data->setData(kDragIndexMime, QByteArray::number(c.index));
      drag->setMimeData(data);
      drag->exec(Qt::CopyAction);
      return true;
    }
    if ((e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) && c.onDrop) {
      // A drag-enter event is a kind of drag-move event, so one cast serves both. Qt delivers the
      // drop to a widget that has accepted the drag before.
      auto* d = static_cast<QDragMoveEvent*>(e);
      if (d->mimeData()->hasFormat(kDragIndexMime)) d->acceptProposedAction();
      return true;
    }
    if (e->type() == QEvent::Drop && c.onDrop) {
      auto* d = static_cast<QDropEvent*>(e);
      if (!d->mimeData()->hasFormat(kDragIndexMime)) return true;
      d->acceptProposedAction();
      c.UserDrop(d->mimeData()->data(kDragIndexMime).toStdString());
      return true;
    }
  }
  if (const auto label = clickable_.find(watched); label != clickable_.end() && e->type() == QEvent::MouseButtonRelease) {
    label->second->UserPress();
    return true;
  }
  if (form_.enterAsTab && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Enter moves the focus on and is used up, so in a many-line box of such a form it adds no
      // line break.
      focusNextChild();
      return true;
    }
  }
  const bool textBox = qobject_cast<QLineEdit*>(watched) || qobject_cast<QPlainTextEdit*>(watched);
  if (textBox && e->type() == QEvent::FocusIn) form_.TextFocus(true);
  else if (textBox && e->type() == QEvent::FocusOut) form_.TextFocus(false);
  return FormBase::eventFilter(watched, e);
}

void DetailWindow::closeEvent(QCloseEvent* e) {
  // A detached window closes without asking: its form has been dealt with already, and Unload must
  // not run a second time or on a form that has gone.
  if (detached_) return e->accept();
  // The form's unload asks to save; Cancel keeps the window.
  if (form_.Unload()) e->accept();
  else e->ignore();
}

namespace {

// Turns null by itself when the main window is deleted. MakeOrDrop tests it before making a
// window, and the dialogs below use it as their parent.
QPointer<QWidget> g_area;

// A detail window's frame in the main window's work area. Qt's frame, whenever it is hidden, takes a
// maximized window's buttons out of the main window's menu bar and repaints the bar, whether the buttons
// were there or not: the bar is left alone unless they are.
class DetailSubWindow : public QMdiSubWindow {
 public:
  explicit DetailSubWindow(QWidget* parent) : QMdiSubWindow(parent) {}

 protected:
  void hideEvent(QHideEvent* e) override {
    if (isMaximized() || MenuBarHoldsButtons()) QMdiSubWindow::hideEvent(e);
  }

 private:
  bool MenuBarHoldsButtons() const {
    // The buttons of a maximized window sit in the corners of the main window's menu bar. Where
    // the top window is no QMainWindow or has no such bar, the answer is no.
    auto* main = qobject_cast<QMainWindow*>(window());
    auto* bar = main ? qobject_cast<QMenuBar*>(main->menuWidget()) : nullptr;
    return bar && (bar->cornerWidget(Qt::TopLeftCorner) || bar->cornerWidget(Qt::TopRightCorner));
  }
};
// The window of each shown form, by the form's address. A window deleted some other way leaves a
// null pointer here, and the next showing makes a new one.
std::map<DetailForm*, QPointer<DetailWindow>>& Shown() {
  static std::map<DetailForm*, QPointer<DetailWindow>> shown;
  return shown;
}

// Shows or takes away the window of one form. Showing makes it if there is none and repaints it in
// either case; taking away detaches and hides it at once and deletes it later.
void MakeOrDrop(DetailForm& form, bool show, const std::function<DetailWindow*(DetailForm&)>& make) {
  auto& shown = Shown();
  // A reference into the map. It stays good if make shows another form and adds an entry, but not
  // after the erase calls below, each of which is followed by a return.
  QPointer<DetailWindow>& w = shown[&form];
  if (!show) {
    if (w) {
      DetailWindow* gone = w.data();
      // Detached before it is hidden, so that the focus and activation events of hiding no longer
      // reach the form.
      gone->Detach();
      // In the work area the window's parent is its frame, and deleting the frame deletes the
      // window with it. Without a frame the cast gives null and the window itself is deleted.
      QWidget* sub = qobject_cast<QMdiSubWindow*>(gone->parentWidget());
      gone->hide();
      if (sub) sub->hide();
      // The window may be inside its own event: it goes once that has returned, and after the windows
      // have painted what the close changed (a product window's tree holds an item a product: the next
      // list's first page is not kept waiting for them).
      QWidget* window = sub ? sub : gone;
      PostAfterPaints(window, [window] { window->deleteLater(); });
    }
    // Forgotten at once although the deletion is still to come, so showing the form again in the
    // meantime makes a fresh window.
    shown.erase(&form);
    return;
  }
  if (!w) {
    // No main window (it has gone): the form works without a window.
    if (!g_area) {
      shown.erase(&form);
      return;
    }
    w = make(form);
    // If the work area is not an MDI area, the window is shown on its own, without frame or
    // placing.
    if (auto* mdi = qobject_cast<QMdiArea*>(g_area.data())) {
      auto* sub = new DetailSubWindow(mdi->viewport());
      sub->setWidget(w);
      mdi->addSubWindow(sub);
      sub->show();
      // No larger than the work area, so that the buttons at its foot stay in sight (as far as the
      // window's least size allows: pages that scroll let it shrink).
      const QSize room = mdi->viewport()->size();
      if (sub->height() > room.height() || sub->width() > room.width())
        sub->resize(std::min(sub->width(), room.width()), std::min(sub->height(), room.height()));
      // Centred at the top, and kept inside the main window when it is wider than its room.
      const long mainWidth = static_cast<long>(mdi->width()) * TwipsPerPixel();
      const long width = static_cast<long>(sub->frameGeometry().width()) * TwipsPerPixel();
      const long left = KeepFormInsideMain(form.PlaceLeft(mainWidth), width, mainWidth);
      sub->move(static_cast<int>(left / TwipsPerPixel()), 0);
    } else {
      w->show();
    }
  }
  w->ShowControls();
}

}  // namespace

// The base is built first and binds to *form, and only then does the pointer move into owned_; the
// form object itself stays where it is. In the body the parameter is empty, hence owned_.
OwningWindow::OwningWindow(std::unique_ptr<DetailForm> form, QWidget* parent)
    : DetailWindow(*form, parent), owned_(std::move(form)) {
  owned_->closeWindow = [this] {
    // Detached first, so that the closing below is accepted by closeEvent without asking Unload
    // again.
    Detach();
    if (QWidget* sub = parentWidget()) sub->close();
    close();
  };
}

// Members are destroyed before the base class, so the form would be gone when the base destructor
// calls Detach. Calling it here, with the form still alive, makes that later call return at once.
OwningWindow::~OwningWindow() { Detach(); }

// Wraps a function that builds a window into the show-or-hide form the registry takes. The makers
// share the one map of shown windows.
DetailWindowMaker DetailWindowMakerOf(std::function<DetailWindow*(DetailForm&)> make) {
  return [make](DetailForm& form, bool show) { MakeOrDrop(form, show, make); };
}

namespace {

// The folder and file dialogs of the windowed program: folders through the manager's folder picker.
class DialogChoosers : public Choosers {
 public:
  bool ChooseFolder(const std::string& title, const std::string& start, std::string& chosen) override {
    const std::string dir = General::BrowseForFolder(title, start);
    // An empty folder means the choice was cancelled; chosen then keeps its old value, as in the
    // other choosers.
    if (dir.empty()) return false;
    chosen = dir;
    return true;
  }
  bool ChooseFile(const std::string& title, const std::string& start, std::string& chosen) override {
    const QString file = QFileDialog::getOpenFileName(g_area, WinText(title), WinText(start));
    if (file.isEmpty()) return false;
    chosen = BoxText(file);
    return true;
  }
  bool ChooseFileOfType(const std::string& title, const std::string& start, const std::string& filter,
                        std::string& chosen) override {
    // "description|pattern|..." as the dialog's "description (pattern);;..." (its description names the
    // patterns already where it holds them).
    const QStringList parts = WinText(filter).split('|');
    QStringList filters;
    // Takes the parts two by two: "Lists|*.lst;*.txt|All (*.*)|*.*" becomes "Lists (*.lst
    // *.txt);;All (*.*)". A last description without a pattern is left out.
    for (int i = 0; i + 1 < parts.size(); i += 2)
      filters << (parts[i].contains('(') ? parts[i] : parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")");
    const QString file = QFileDialog::getOpenFileName(g_area, WinText(title), WinText(start), filters.join(";;"));
    if (file.isEmpty()) return false;
    chosen = BoxText(file);
    return true;
  }
  bool ChooseColour(int32_t& colour) override {
    const QColor start(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    const QColor chosen = QColorDialog::getColor(start, g_area);
    // A cancelled colour dialog returns an invalid colour, and the caller's colour stays as it
    // was.
    if (!chosen.isValid()) return false;
    // Red 255, green 128 and blue 0 give 0x0080FF, the same layout that was taken apart for the
    // starting colour.
    colour = chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);   // 0x00BBGGRR
    return true;
  }
};

}  // namespace

// To be called once the work area exists and before a detail form is shown. The dialogs object is
// static because SetChoosers is given its address, which has to outlast this call.
void InstallDetailWindows(QWidget* workArea) {
  static DialogChoosers dialogs;
  SetChoosers(&dialogs);
  g_area = workArea;
  // These forms need nothing beyond the plain DetailWindow, so they share one maker.
  for (const char* name : {"frmDept", "frmGroup", "frmBillboard", "frmPrinter", "frmCfgTill2"})
    SetDetailWindowMaker(name, DetailWindowMakerOf([](DetailForm& f) { return new DetailWindow(f); }));
}

}  // namespace brenlo::manager
