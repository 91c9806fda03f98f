// The browser control of the notice board, the billboard's web areas and the viewer: the page in a
// Qt WebEngine view where the till was built with one, else a stand-in that shows the address and
// says why the page is not there. Every call either gets is kept in one list (the drivers print it).
#pragma once
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

namespace brenlo::windows {

class IBrowser {
 public:
  virtual ~IBrowser() = default;
  // On: the page opens no boxes of its own (script alerts, questions and error boxes are dropped).
  virtual void Silent(bool on) = 0;
  virtual void Navigate2(const std::string& url, int flags) = 0;
  virtual void Navigate(const std::string& url, const std::string& target) = 0;
  // 45 with option 2: the page closes without asking; the others are kept in the list only.
  virtual void ExecWB(int command, int option) = 0;
  virtual QWidget* Widget() = 0;
  // The title of the page shown, "" while none is.
  virtual std::string LocationName() const = 0;
  // True from a navigation until its page has loaded or failed.
  virtual bool Busy() const = 0;
};

// The calls every browser of this process was asked ("Silent 1", "Navigate2 URL 0", "Navigate URL
// _top", "ExecWB 45 2"), in their order. The window thread's.
std::vector<std::string>& BrowserCalls();

// The browser of a till without a web view: it keeps the calls and shows the address it was sent to.
class RecordingBrowser : public IBrowser {
 public:
  explicit RecordingBrowser(QWidget* parent);
  ~RecordingBrowser() override;
  void Silent(bool on) override;
  void Navigate2(const std::string& url, int flags) override;
  void Navigate(const std::string& url, const std::string& target) override;
  void ExecWB(int command, int option) override;
  QWidget* Widget() override;
  std::string LocationName() const override { return ""; }
  bool Busy() const override { return false; }

 private:
  QPointer<QLabel> label_;
};

// True when this till was built with a web view.
bool WebViewBuilt();
// The browser a window gets: the web view when built and not switched off, else the stand-in.
std::unique_ptr<IBrowser> MakeBrowser(QWidget* parent);
// Off: every browser made after it is the stand-in (a till that must show no pages, the tests of
// the stand-in); the old choice.
bool SetWebViewWanted(bool on);

// The address a page is loaded from: a URL as it stands ("http://...", "about:blank", "file:..."),
// anything else a file of the till (a DOS path through the drive map) as a "file://" URL; "" for
// nothing.
std::string WebAddress(const std::string& page);

}  // namespace brenlo::windows
