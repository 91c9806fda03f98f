// The colour picker.
#include "manager/shell/ui/frmColourPick.h"

#include <QEvent>

#include <memory>

#include "manager/shell/core/ColourPick.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/ui/MainGridView.h"

namespace brenlo::manager {

// Shows the numbered colour swatches in a modal dialog and returns the number chosen, with 0
// standing for transparent. The constructor builds the fixed parts once; showEvent then applies
// the title, transparency and preselection that the caller put in the public members before exec.
// Clicks reach Select through the event filter, and accepted_ carries the button pressed into
// done. The installed chooser keeps one dialog and uses it again for each pick.
frmColourPick::frmColourPick() {
  setObjectName("frmColourPick");
  setWindowTitle("Colour pick");
  setModal(true);
  const int t = TwipsPerPixel();
  // The layout is computed in twips and cut down to whole pixels here. At 15 twips per pixel, 300
  // twips are 20 pixels and 240 are 16.
  auto px = [t](long twips) { return static_cast<int>(twips / t); };
  setFixedSize(px(kColourFormWidth), px(kColourFrameTop + kColourFrameHeight + 900));
  fmeCol = new QWidget(this);
  fmeCol->setObjectName("fmeCol");
  fmeCol->setGeometry(px(kColourFrameLeft), px(kColourFrameTop), px(kColourFrameWidth), px(kColourFrameHeight));
  const ColourPickLayout l = LayOutColourPick(kColourFrameLeft, kColourFrameTop, kColourFrameWidth, kColourFrameHeight, t, t);
  for (int n = 0; n <= 64; ++n) {
    // Index 0 takes the template's rectangle and stays hidden, without colour or event filter, so
    // array index and colour number are the same from 1 to 64.
    const TwipsRect& r = n == 0 ? l.templ : l.swatch[n];
    labCol[n] = new QLabel(fmeCol);
    labCol[n]->setObjectName("labCol");
    labCol[n]->setProperty("index", n);
    labCol[n]->setGeometry(px(r.left), px(r.top), px(r.width), px(r.height));
    // Without this the label would not paint the palette's Window colour that is set below.
    labCol[n]->setAutoFillBackground(true);
    if (n == 0) {
      labCol[n]->hide();
      continue;
    }
    int red, green, blue;
    ColourParts(m_colours(n), red, green, blue);
    QPalette pal = labCol[n]->palette();
    pal.setColor(QPalette::Window, QColor(red, green, blue));
    labCol[n]->setPalette(pal);
    labCol[n]->setToolTip(QString::fromStdString(SwatchTooltip(n)));
    labCol[n]->installEventFilter(this);
  }
  const QSize heading(px(300), px(240));
  for (int j = 1; j <= 9; ++j) {
    labH[j] = new QLabel(QString::number(j), this);
    labH[j]->setObjectName("labH");
    labH[j]->setProperty("index", j);
    // The headings are children of the dialog, not of the frame, so they can sit just outside its
    // top and left edges.
    labH[j]->setGeometry(px(l.columnHeadingLeft[j]), px(kColourFrameTop) - heading.height(), heading.width(), heading.height());
  }
  for (int k = 1; k <= 6; ++k) {
    labV[k] = new QLabel(QString::number(10 * k), this);
    labV[k]->setObjectName("labV");
    labV[k]->setProperty("index", k);
    labV[k]->setGeometry(px(kColourFrameLeft) - 2 - heading.width(), px(l.rowHeadingTop[k]), heading.width(), heading.height());
  }
  // Headings count from 1; the unused first slots hold null, not an undefined pointer.
  labH[0] = labV[0] = nullptr;
  sscOK = new QPushButton("&OK", this);
  sscOK->setObjectName("sscOK");
  sscTransparent = new QPushButton("Set &Transparent", this);
  sscTransparent->setObjectName("sscTransparent");
  const int buttonTop = px(kColourFrameTop + kColourFrameHeight + 300);
  // Both buttons start at the left edge. showEvent moves them, since their places depend on
  // whether transparency is allowed.
  sscOK->setGeometry(0, buttonTop, px(1200), px(400));
  sscTransparent->setGeometry(0, buttonTop, px(1200), px(400));
  QObject::connect(sscOK, &QPushButton::clicked, this, [this] {
    // Set before accept, because accept calls done, and done copies the flag into bSelected.
    accepted_ = true;
    accept();
  });
  QObject::connect(sscTransparent, &QPushButton::clicked, this, [this] {
    accepted_ = true;
    iSel = 0;
    accept();
  });
}

// The index is not checked here; the constructor calls it with 1 to 64.
int32_t frmColourPick::m_colours(int n) { return Module1().Colours[n]; }

void frmColourPick::showEvent(QShowEvent* e) {
  // The dialog is reused, so the outcome of the previous pick is cleared each time it is shown.
  accepted_ = false;
  bSelected = false;
  if (!sTitle.empty()) setWindowTitle(QString::fromStdString(sTitle));
  sscTransparent->setVisible(bAllowTransparent);
  const long f = static_cast<long>(width()) * TwipsPerPixel(), w = static_cast<long>(sscOK->width()) * TwipsPerPixel();
  const int t = TwipsPerPixel();
  if (bAllowTransparent) {
    // The two buttons and a gap of 100 twips are centred together. With a form of 6000 twips,
    // buttons of 1200 and 15 twips per pixel, c is 1750, so OK goes to pixel 116 and the other
    // button to 3050 / 15 = 203.
    const long c = (f - 2 * w - 100) / 2;
    sscOK->move(static_cast<int>(c / t), sscOK->y());
    sscTransparent->move(static_cast<int>((w + c + 100) / t), sscTransparent->y());
  } else {
    sscOK->move(static_cast<int>((f - w) / 2 / t), sscOK->y());
  }
  // An iSel outside 1 to 64 preselects nothing.
  if (iSel >= 1 && iSel <= 64) Select(iSel);
  QDialog::showEvent(e);
}

void frmColourPick::Select(int n) {
  if (n < 1 || n > 64) return;
  // iSel still holds the previous number at this point, so it must be overwritten last; 0 means
  // there is no frame to clear.
  if (iSel >= 1 && iSel <= 64) labCol[iSel]->setFrameStyle(QFrame::NoFrame);
  labCol[n]->setFrameStyle(QFrame::Box | QFrame::Plain);
  labCol[n]->setLineWidth(1);
  iSel = static_cast<int16_t>(n);
}

void frmColourPick::done(int r) {
  // Accept and reject both end here. The result code goes to Qt, while bSelected depends on
  // accepted_ alone.
  bSelected = accepted_;
  QDialog::done(r);
}

bool frmColourPick::eventFilter(QObject* watched, QEvent* e) {
  // A release of any mouse button selects the swatch. The event is then passed on, so the label
  // still handles it.
  if (e->type() == QEvent::MouseButtonRelease)
    if (auto* l = qobject_cast<QLabel*>(watched)) Select(l->property("index").toInt());
  return QDialog::eventFilter(watched, e);
}

namespace {
class DialogColourPicker : public ColourChooser {
 public:
  int16_t PickColour(const std::string& title, int16_t selected, bool allowTransparent, long left, long bottom) override {
    // Built at the first pick and then kept. The constructor reads the colour table, so the
    // swatches show the colours of that moment.
    if (!dialog_) dialog_ = std::make_unique<frmColourPick>();
    frmColourPick& d = *dialog_;
    d.bAllowTransparent = allowTransparent;
    d.sTitle = title;
    d.iSel = selected;
    const int t = TwipsPerPixel();
    // No place given: where the dialog places itself.
    if (left || bottom) d.move(static_cast<int>(left / t), static_cast<int>(bottom / t) - d.height());
    d.exec();
    // However it was closed, the number selected stands.
    return d.iSel;
  }

 private:
  std::unique_ptr<frmColourPick> dialog_;
};
}  // namespace

void InstallColourPicker() {
  // SetColourPicker receives a bare pointer, so the object is static and outlives this call;
  // installing again passes the same one.
  static DialogColourPicker picker;
  SetColourPicker(&picker);
}

}  // namespace brenlo::manager
