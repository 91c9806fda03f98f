// brdrive: the till's link to the loyalty and gift-card server from the command line, on a site's root
// as till N does it, and a loopback server that plays the card server.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "platform/file/File.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/interfaces/cardserver/BRControl.h"
#include "till/interfaces/cardserver/BRLink.h"
#include "till/interfaces/tools/BRPeer.h"
#include "till/opdb/ToolSite.h"
#include "till/screen/KWTouch.h"
#include "till/screen/testing/FakeTouch.h"
#include "till/transaction/Transaction.h"

using brenlo::screen::testing::Fake;
using brenlo::text::Format;

namespace {

const char kHelp[] =
    "usage: brdrive [--root DIR] [--till N] [--answers FILE] OPERATION [ARGS]\n"
    "  peer PORT REPLYFILE [--pieces N --gap MS] [--silent]\n"
    "                        plays the card server on 127.0.0.1:PORT until stopped: answers each request with\n"
    "                        the reply file's bytes (in N pieces MS apart), keeps each connection's bytes in\n"
    "                        conn-NNN.bin of the current folder and prints \"conn N LEN\" when the till closes it\n"
    "  setup                 the card operations' start-of-till set-up: \"timeout=MS wsid=ID\"\n"
    "  enqcrd CARD [--tran T]   the card enquiry (the pending items of sale T, hexadecimal or decimal, which\n"
    "                        keeps the card): \"code=C type=T balance=B points=P promo=A,B,C,D\"\n"
    "  cnftxn T              the confirmation of sale T: \"cnftxn R code=C balance=B points=P newpoints=N\" (R 1\n"
    "                        confirmed or queued in the BLUER printer's folder, 0 refused)\n"
    "  finalise T            what the payment screen runs before sale T closes: \"finalise R payments=N\" (R 0: the\n"
    "                        sale stays open, its card-held payments removed)\n"
    "  bonuses T             enquires the card attached to sale T, applies its bonuses and prints each line as\n"
    "                        \"line N: PLU QTY TOTAL SAVED 0xMARKS\" (the saved total and the card line marks)\n"
    "The site is set to the card server (\"LoyType\" 3, \"BlueRunnerIp\" 127.0.0.1) unless it names one;\n"
    "\"BR_PORT\" of the till's settings file gives the port (2987). Message boxes print \"box: TEXT\" and are\n"
    "answered by the buttons (0, 1, 2) listed in the answers file, then OK.\n";

std::string& AnswersFile() {
  static std::string file;
  return file;
}

bool OwnOption(const std::string& name, const std::string& value, const char*&) {
  if (name != "--answers") return false;
  AnswersFile() = value;
  return true;
}

int Usage(const char* why) {
  std::fprintf(stderr, "brdrive: %s\n%s", why, kHelp);
  return 2;
}

// The site talks to a card server: the loopback one unless it names its own.
void SeedCardServer(int) {
  DBExec("IF NOT EXISTS (SELECT * FROM [CfgSys]) BEGIN INSERT [CfgSys] ([Numb],[Name1],[Name2],[Vatr],[Tills]) "
         "VALUES (1, 'Site', '', 'ABCDEF', 2) END");
  DBExec("UPDATE [CfgSys] SET [LoyType]=3");
  DBExec("UPDATE [CfgSys] SET [BlueRunnerIp]='127.0.0.1' WHERE [BlueRunnerIp] IS NULL OR [BlueRunnerIp]=''");
}

// An in-memory screen whose boxes are answered from the answers file, then OK.
bool Screen() {
  Fake().Install();
  Fake().AddTradingScreen();
  KWTouch().Reset();
  std::vector<std::string> lines;
  if (!AnswersFile().empty() && !brenlo::text::ReadLines(AnswersFile(), lines)) {
    std::fprintf(stderr, "brdrive: cannot read %s\n", AnswersFile().c_str());
    return false;
  }
  for (const std::string& l : lines) {
    long long b = 0;
    if (brenlo::text::ParseInt(brenlo::text::TrimBlanks(l), b) && b >= 0 && b <= 2) Fake().Touch("MSGBOX.BUTS", static_cast<int>(b));
  }
  for (int i = 0; i < 20; ++i) Fake().Touch("MSGBOX.BUTS", 0);
  return true;
}

void PrintBoxes() {
  const std::string prefix = "MSGBOX.MSG[0] ";
  for (const std::string& w : Fake().TakeWrites())
    if (w.rfind(prefix, 0) == 0 && w.size() > prefix.size()) std::printf("box: %s\n", w.substr(prefix.size()).c_str());
}

bool ParseTran(const std::string& text, uint32_t& trnNo) {
  char* end = nullptr;
  const unsigned long v = std::strtoul(text.c_str(), &end, 0);
  if (!end || *end || v == 0 || v > 0xFFFFFFFFul) return false;
  trnNo = static_cast<uint32_t>(v);
  return true;
}

BRPeer* g_Peer = nullptr;
void StopPeer(int) {
  if (g_Peer) g_Peer->Stop();
}

int Peer(const std::vector<std::string>& a) {
  if (a.size() < 2) return Usage("peer PORT REPLYFILE [--pieces N --gap MS] [--silent]");
  BRPeer::Options o;
  std::vector<uint8_t> text;
  if (!brenlo::file::ReadWholeFile(a[1], text)) {
    std::fprintf(stderr, "brdrive: cannot read %s\n", a[1].c_str());
    return 1;
  }
  o.reply.assign(text.begin(), text.end());
  o.folder = ".";
  for (size_t i = 2; i < a.size(); ++i) {
    if (a[i] == "--silent") o.silent = true;
    else if (a[i] == "--pieces" && i + 1 < a.size()) o.pieces = std::atoi(a[++i].c_str());
    else if (a[i] == "--gap" && i + 1 < a.size()) o.gapMs = std::atoi(a[++i].c_str());
    else return Usage(("peer: unknown " + a[i]).c_str());
  }
  static BRPeer peer;
  const int port = std::atoi(a[0].c_str());
  if (port <= 0 || port > 65535 || !peer.Listen(static_cast<uint16_t>(port), o)) {
    std::fprintf(stderr, "brdrive: cannot listen on 127.0.0.1:%s\n", a[0].c_str());
    return 1;
  }
  peer.onEnded = [](int number, const std::string& b) {
    std::printf("conn %d %zu\n", number, b.size());
    std::fflush(stdout);
  };
  g_Peer = &peer;
  std::fprintf(stderr, "brdrive: serving 127.0.0.1:%d\n", port);
  std::signal(SIGTERM, &StopPeer);
  std::signal(SIGINT, &StopPeer);
  peer.Run();
  return 0;
}

int Setup() {
  BRSetup();
  std::printf("timeout=%d wsid=%s\n", BRLinkTimeoutMs(), BRWorkstationId().c_str());
  return 0;
}

int Enqcrd(const std::vector<std::string>& a) {
  if (a.empty()) return Usage("enqcrd CARD [--tran T]");
  uint32_t trnNo = 0;
  if (a.size() == 3 && a[1] == "--tran") {
    if (!ParseTran(a[2], trnNo)) return Usage("enqcrd: --tran T");
  } else if (a.size() != 1) {
    return Usage("enqcrd CARD [--tran T]");
  }
  CBR_Control& control = CBR_Control::Current();
  int result = 0;
  if (trnNo) {
    CTransaction tran(trnNo);
    if (!tran.Load()) {
      std::printf("error no sale %u\n", trnNo);
      return 1;
    }
    result = control.UIDoEnqcrd(a[0], tran.member, &tran);
    if (result) tran.Save(1);
  } else {
    memberblk_def block;
    result = control.UIDoEnqcrd(a[0], block, nullptr);
  }
  const CBR_Card& c = control.card;
  std::printf("code=%d type=%d balance=%d points=%d promo=%d,%d,%d,%d\n", static_cast<int>(c.replyCode),
              static_cast<int>(c.cardType), static_cast<int>(c.balance), static_cast<int>(c.points),
              static_cast<int>(c.promoCodes[0]), static_cast<int>(c.promoCodes[1]), static_cast<int>(c.promoCodes[2]),
              static_cast<int>(c.promoCodes[3]));
  return result ? 0 : 1;
}

// Sale T of the site, loaded; null (with the error printed) when it is not there.
std::unique_ptr<CTransaction> LoadSale(const std::vector<std::string>& a, const char* word) {
  uint32_t trnNo = 0;
  if (a.size() != 1 || !ParseTran(a[0], trnNo)) {
    Usage((std::string(word) + " T").c_str());
    return nullptr;
  }
  auto tran = std::make_unique<CTransaction>(trnNo);
  if (!tran->Load()) {
    std::printf("error no sale %u\n", trnNo);
    return nullptr;
  }
  return tran;
}

int Cnftxn(const std::vector<std::string>& a) {
  auto tran = LoadSale(a, "cnftxn");
  if (!tran) return 1;
  CBR_Control control(tran->member);
  const int result = control.UIDoCnfTxn(*tran);
  if (result) tran->Save(1);
  const CBR_Card c = BRCardOf(tran->member);
  std::printf("cnftxn %d code=%d balance=%d points=%d newpoints=%d\n", result, static_cast<int>(c.replyCode),
              static_cast<int>(c.balance), static_cast<int>(c.points), static_cast<int>(c.newPoints));
  return result ? 0 : 1;
}

int Finalise(const std::vector<std::string>& a) {
  auto tran = LoadSale(a, "finalise");
  if (!tran) return 1;
  const int result = BRFinalise(*tran);
  tran->Save(1);
  std::printf("finalise %d payments=%d\n", result, tran->PaymentCount());
  return result ? 0 : 1;
}

int Bonuses(const std::vector<std::string>& a) {
  auto tran = LoadSale(a, "bonuses");
  if (!tran) return 1;
  if (!BRCardAttached(*tran)) {
    std::printf("error no card attached to sale %s\n", a[0].c_str());
    return 1;
  }
  CBR_Control& control = CBR_Control::Current();
  if (!control.UIDoEnqcrd(BRCardOf(tran->member).cardNumber, tran->member, tran.get())) return 1;
  control.Apply(*tran);
  tran->Save(1);
  for (int i = 0; i < tran->ItemCount(); ++i) {
    const item5_def& it = *tran->GetItem(i);
    std::printf("line %d: %llu %g %d %d 0x%02X\n", i, static_cast<unsigned long long>(it.PluID),
                static_cast<double>(it.Quantity), static_cast<int>(it.Amount), static_cast<int>(it.LoySavedTotal),
                static_cast<unsigned>(it.CardLineMarks));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  ToolCommandLine cmd;
  if (const int rc = ToolParseCommandLine("brdrive", kHelp, argc, argv, cmd, &OwnOption); rc >= 0) return rc;
  if (cmd.op == "peer") return Peer(cmd.rest);
  if (cmd.op != "setup" && cmd.op != "enqcrd" && cmd.op != "cnftxn" && cmd.op != "finalise" &&
      cmd.op != "bonuses")
    return Usage(("unknown operation " + cmd.op).c_str());
  const int till = cmd.till ? cmd.till : ToolTillFromFile();
  if (!ToolOpenSite("brdrive", till, &SeedCardServer)) return 1;
  if (!Screen()) return 1;
  Fake().TakeWrites();
  BRLinkSetPollWait(nullptr);   // the answers file is for the boxes
  BRCardServerStart();
  int rc = 2;
  if (cmd.op == "setup") rc = Setup();
  else if (cmd.op == "enqcrd") rc = Enqcrd(cmd.rest);
  else if (cmd.op == "cnftxn") rc = Cnftxn(cmd.rest);
  else if (cmd.op == "finalise") rc = Finalise(cmd.rest);
  else if (cmd.op == "bonuses") rc = Bonuses(cmd.rest);
  PrintBoxes();
  std::fflush(stdout);
  BRLinkStop();
  ToolCloseSite();
  return rc;
}
