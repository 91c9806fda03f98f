// The browser control as a Qt WebEngine view. Chromium's page processes refuse to start for the
// superuser inside their sandbox: a till run as root runs them without it (logged once).
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <cstdlib>
#include <unistd.h>

#include "till/base/Log.h"
#include "till/windows/Browser.h"

namespace brenlo::windows {

namespace {

// A page that, silent, opens none of its own boxes.
class TillWebPage : public QWebEnginePage {
 public:
  explicit TillWebPage(QObject* parent) : QWebEnginePage(parent) {}
  bool silent = false;

 protected:
  void javaScriptAlert(const QUrl& origin, const QString& msg) override {
    if (!silent) QWebEnginePage::javaScriptAlert(origin, msg);
  }
  bool javaScriptConfirm(const QUrl& origin, const QString& msg) override {
    // Silent, a confirm box is answered as if cancelled, and so is a prompt, whose result is left
    // untouched.
    return silent ? false : QWebEnginePage::javaScriptConfirm(origin, msg);
  }
  bool javaScriptPrompt(const QUrl& origin, const QString& msg, const QString& def, QString* result) override {
    return silent ? false : QWebEnginePage::javaScriptPrompt(origin, msg, def, result);
  }
  // Console messages are dropped whether the page is silent or not.
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
};

// Notes each command in BrowserCalls before acting on it, and counts as busy from the start of a
// load until the view reports its end.
class WebEngineBrowser : public IBrowser {
 public:
  // The page takes the view as its parent, so view_ must stay declared before page_: members are
  // initialised in order of declaration.
  explicit WebEngineBrowser(QWidget* parent) : view_(new QWebEngineView(parent)), page_(new TillWebPage(view_)) {
    view_->setPage(page_);
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    // The result is ignored, so a failed load ends the busy state too. With the view as context
    // the connection goes when the view does.
    QObject::connect(view_, &QWebEngineView::loadFinished, view_, [this](bool) { busy_ = false; });
  }
  // The parent may have deleted the view already; the QPointer is then null and the delete does
  // nothing.
  ~WebEngineBrowser() override { delete view_.data(); }
  void Silent(bool on) override {
    BrowserCalls().push_back(std::string("Silent ") + (on ? "1" : "0"));
    page_->silent = on;
  }
  void Navigate2(const std::string& url, int flags) override {
    BrowserCalls().push_back("Navigate2 " + url + " " + std::to_string(flags));
    Load(url);
  }
  // Every target is this view: the viewer and the boards have no frames of their own.
  void Navigate(const std::string& url, const std::string& target) override {
    BrowserCalls().push_back("Navigate " + url + " " + target);
    Load(url);
  }
  void ExecWB(int command, int option) override {
    BrowserCalls().push_back("ExecWB " + std::to_string(command) + " " + std::to_string(option));
    // Command 45 stops the current load; any other command is only noted.
    if (command == 45 && view_) view_->stop();
  }
  QWidget* Widget() override { return view_.data(); }
  std::string LocationName() const override { return view_ ? view_->title().toStdString() : ""; }
  bool Busy() const override { return busy_; }

 private:
  void Load(const std::string& url) {
    busy_ = true;
    const std::string address = WebAddress(url);
    // With no address to load, a blank page replaces the previous one, so old content does not
    // stay on show.
    if (address.empty()) {
      LogPrintf("Web page %s: no such file on this till", url.c_str());
      view_->setUrl(QUrl(QStringLiteral("about:blank")));
      return;
    }
    view_->setUrl(QUrl(QString::fromStdString(address)));
  }

  QPointer<QWebEngineView> view_;
  TillWebPage* page_;
  bool busy_ = false;
};

void RunPagesWithoutSandboxAsRoot() {
  // The static's initialiser runs once per process, even with several callers. A variable already
  // set in the environment is left as it is, whatever its value.
  static const bool once = [] {
    if (::geteuid() == 0 && !std::getenv("QTWEBENGINE_DISABLE_SANDBOX")) {
      qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
      LogPrintf("Web view: the till runs as root, its pages run without the browser's sandbox");
    }
    return true;
  }();
  (void)once;
}

}  // namespace

bool WebViewBuilt() { return true; }

std::unique_ptr<IBrowser> MakeWebBrowser(QWidget* parent) {
  // Must come before the first view is made, because the web engine reads the variable when it
  // starts.
  RunPagesWithoutSandboxAsRoot();
  return std::make_unique<WebEngineBrowser>(parent);
}

}  // namespace brenlo::windows
