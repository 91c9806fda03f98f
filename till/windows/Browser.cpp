/*
 * Chooses the browser a window gets and supplies the one that shows an address in place of a page.
 * MakeBrowser takes the web view when it is built and wanted, else a RecordingBrowser, which adds
 * its calls to the shared list of BrowserCalls and names the page on its label. WebAddress turns a
 * page setting into a loadable URL; the navigation calls here do not apply it themselves.
 */
#include "till/windows/Browser.h"

#include <QLabel>
#include <QPointer>
#include <QUrl>
#include <atomic>
#include <cctype>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"

namespace brenlo::windows {

// Made in WebBrowser.cpp when the till is built with Qt WebEngine.
std::unique_ptr<IBrowser> MakeWebBrowser(QWidget* parent);

namespace {

std::atomic<bool> g_WebViewWanted{true};

QString BrowserQt(const std::string& cp1252) { return QString::fromStdString(text::Cp1252ToUtf8(cp1252)); }

// A scheme of two letters or more before ":" (a drive letter is one).
bool HasScheme(const std::string& page) {
  const size_t colon = page.find(':');
  // "C:\PAGE.HTM" has its colon at 1 and counts as a file; "http:" has it at 4.
  if (colon == std::string::npos || colon < 2) return false;
  for (size_t i = 0; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(page[i]);
    if (!std::isalpha(c) && !(i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'))) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string>& BrowserCalls() {
  // Allocated once and not freed, so the list can still be used while static objects are destroyed
  // at exit.
  static std::vector<std::string>* calls = new std::vector<std::string>;
  return *calls;
}

// The parent widget may delete the label first; the QPointer is then null and the destructor's
// delete does nothing.
RecordingBrowser::RecordingBrowser(QWidget* parent) : label_(new QLabel(parent)) {
  label_->setAlignment(Qt::AlignCenter);
  label_->setWordWrap(true);
  label_->setStyleSheet(QStringLiteral("background: white; color: rgb(0, 0, 255);"));
}

// The label goes with its browser (a window that makes another one keeps no old one below it).
RecordingBrowser::~RecordingBrowser() { delete label_.data(); }

QWidget* RecordingBrowser::Widget() { return label_.data(); }

void RecordingBrowser::Silent(bool on) { BrowserCalls().push_back(std::string("Silent ") + (on ? "1" : "0")); }

void RecordingBrowser::Navigate2(const std::string& url, int flags) {
  BrowserCalls().push_back("Navigate2 " + url + " " + std::to_string(flags));
  // Navigate uses the same key, so both kinds of call share one log entry.
  if (LogOnce("RecordingBrowser::Navigate")) LogPrintf("Web page %s not shown: no web view on this till", url.c_str());
  label_->setText(BrowserQt(url) + QStringLiteral("\n\n(this till has no web view to show the page)"));
}

void RecordingBrowser::Navigate(const std::string& url, const std::string& target) {
  BrowserCalls().push_back("Navigate " + url + " " + target);
  if (LogOnce("RecordingBrowser::Navigate")) LogPrintf("Web page %s not shown: no web view on this till", url.c_str());
  label_->setText(BrowserQt(url) + QStringLiteral("\n\n(this till has no web view to show the page)"));
}

void RecordingBrowser::ExecWB(int command, int option) {
  BrowserCalls().push_back("ExecWB " + std::to_string(command) + " " + std::to_string(option));
}

// Browsers already made keep their kind, because the flag is read only in MakeBrowser.
bool SetWebViewWanted(bool on) { return g_WebViewWanted.exchange(on); }

std::unique_ptr<IBrowser> MakeBrowser(QWidget* parent) {
  if (WebViewBuilt() && g_WebViewWanted.load()) return MakeWebBrowser(parent);
  return std::make_unique<RecordingBrowser>(parent);
}

std::string WebAddress(const std::string& page) {
  if (page.empty()) return "";
  if (HasScheme(page)) return page;
  const std::string disk = paths::Map(page);
  if (disk.empty()) return "";
  // Full encoding writes the blank of "my page.htm" as %20, so the result is plain ASCII.
  return QUrl::fromLocalFile(BrowserQt(disk)).toString(QUrl::FullyEncoded).toStdString();
}

#ifndef BRENLO_WEB_VIEW
bool WebViewBuilt() { return false; }
// MakeBrowser refers to this function in every build, so a till without the web view still needs
// it to link.
std::unique_ptr<IBrowser> MakeWebBrowser(QWidget* parent) { return std::make_unique<RecordingBrowser>(parent); }
#endif

}  // namespace brenlo::windows
