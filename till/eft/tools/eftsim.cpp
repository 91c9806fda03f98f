// eftsim: a card terminal on a loopback address for the socket card drivers, the payment software of
// the file-exchange drivers on a folder, or a card terminal on a serial line. It listens and plays a
// script (one connection after another), printing what it receives and sends; "eftsim --help".
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "till/eft/testing/ConnectSim.h"
#include "till/eft/testing/EftSim.h"
#include "till/eft/testing/FolderSim.h"
#include "till/eft/testing/SerialSim.h"

namespace {

// Printed by --help and after every usage error. The limit default and the option names are
// repeated in main, so a change there belongs here too.
const char kHelp[] =
    "usage: eftsim tcp ADDRESS:PORT [--script FILE] [--limit MS]\n"
    "Listens on ADDRESS:PORT (a loopback address 127.0.0.N: Linux routes all of 127/8, so several\n"
    "terminals share the fixed ports) and plays a script, one step a line (from FILE, else standard\n"
    "input), on one connection after another:\n"
    "  recv        wait for one line ending LF and print it as \"< text\"\n"
    "  recvhex     print the bytes received as hex (\"< 06 0D 0A\")\n"
    "  recvtext    print the text received (a message without a line end), bytes below 0x20 as \\xHH\n"
    "  send TEXT   send TEXT with the C escapes \\r \\n \\t \\\\ \\xHH; printed as \"> TEXT\"\n"
    "  sleep MS    pause\n"
    "  close       close the connection\n"
    "  accept      wait for the next connection (a step that needs one takes one when none is open)\n"
    "  approve     wait for a \"T\" record, send the acknowledgement and an approval of the amount it\n"
    "              asks for (sequence and code AUTH<n> counting from 1), close\n"
    "Each wait gives up after MS milliseconds (--limit, default 60000). It prints \"listening\n"
    "ADDRESS:PORT\" once it listens. Exit 0 when the script ran to its end, 1 when a step failed,\n"
    "2 usage error.\n"
    "\n"
    "usage: eftsim folder DIR [--script FILE] [--limit MS]\n"
    "The payment software of the file-exchange drivers on the folder DIR, one step a line:\n"
    "  take PATTERN      wait for a file matching PATTERN (* and ?), print \"< NAME: CONTENT\" (bytes\n"
    "                    below 0x20 as \\xHH) and delete it\n"
    "  peek PATTERN      the same, the file left in place\n"
    "                    (a PATTERN may name a folder below DIR: POS/G*.OCC, printed with it)\n"
    "  write NAME TEXT   write TEXT (C escapes) as NAME, under a temporary name and renamed\n"
    "  sleep MS          pause\n"
    "It prints \"watching DIR\" first; a file is taken once its size stays the same over two looks.\n"
    "\n"
    "usage: eftsim connect ADDRESS:PORT [--script FILE] [--limit MS] [--from ADDRESS]\n"
    "A pay-at-table terminal or payment manager connecting to the till at ADDRESS:PORT, one step a line:\n"
    "  sendframe TEXT  send STX, TEXT (C escapes), ETX and the check byte (the XOR of the bytes after\n"
    "                  STX up to ETX); printed as \"> TEXT\"\n"
    "  recvframe       wait for a frame and print its payload as \"< payload\" (bytes below 0x20 as\n"
    "                  \\xHH), or \"< bad check ...\" when its check byte is wrong\n"
    "  send TEXT, recv, sleep MS, close   as for eftsim tcp (a step after close connects again)\n"
    "It prints \"connected\" when the connection is made. --from: it connects from that local address (a\n"
    "payment manager on the bill-manager till's own address).\n"
    "\n"
    "usage: eftsim serial DEVICE [--script FILE] [--limit MS]\n"
    "A card terminal on the serial line DEVICE (the other end of a pseudo-terminal pair, as socat makes\n"
    "it), one step a line:\n"
    "  recvhex       print the bytes received as hex (\"< 02 30 31 03\") once a pause of 200 ms follows\n"
    "  sendhex HEX.. send the bytes given in hex (\"06\", \"02 30 1c 31 03\"); printed as \"> 06\"\n"
    "  sleep MS      pause\n"
    "  close         close the line\n"
    "It prints \"open DEVICE\" first.\n";

// Returns the exit code so that main can write "return Usage(...)". The text goes to stderr, while
// --help prints it on stdout and exits 0.
int Usage(const char* why) {
  std::fprintf(stderr, "eftsim: %s\n%s", why, kHelp);
  return 2;
}

}  // namespace

// Checks the mode and its target, reads the options, loads the whole script and then hands it to
// the simulator for that mode. Every simulator gets the same print function and wait limit, and
// its Play result becomes the exit code: 0 when the script ran through, 1 when a step failed.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  // The size is tested first, so args[0] and args[1] can be read here and everywhere below.
  if (args.size() < 2 || (args[0] != "tcp" && args[0] != "folder" && args[0] != "connect" && args[0] != "serial"))
    return Usage("eftsim tcp ADDRESS:PORT, eftsim connect ADDRESS:PORT, eftsim folder DIR or eftsim serial DEVICE");
  // True for serial as well: it means that args[1] is a path, not ADDRESS:PORT. Serial must
  // therefore be handled before the folder branch further down.
  const bool folder = args[0] == "folder" || args[0] == "serial";
  const size_t colon = args[1].rfind(':');
  // Wider than a port, so that 70000 is parsed in full and then refused by the range check.
  long long port = 0;
  if (!folder && (colon == std::string::npos || !brenlo::text::ParseInt(args[1].substr(colon + 1), port) ||
                  port <= 0 || port > 65535))
    return Usage("ADDRESS:PORT expected");
  // A path without a colon gives npos here, which substr takes as the whole string; the path modes
  // do not use the result.
  const std::string address = args[1].substr(0, colon);
  std::string scriptFile;
  long long limit = 60000;
  std::string from;
  // Options start after the mode and its target. Each one consumes its value by moving i on, and
  // an option with its value missing ends up as an unknown argument, as does --from outside
  // connect mode.
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--script" && i + 1 < args.size()) {
      scriptFile = args[++i];
    } else if (args[i] == "--from" && i + 1 < args.size() && args[0] == "connect") {
      from = args[++i];
    } else if (args[i] == "--limit" && i + 1 < args.size() && brenlo::text::ParseInt(args[i + 1], limit)) {
      // ParseInt has already stored the limit in the condition above, so only the value is skipped
      // here.
      ++i;
    } else {
      return Usage(("unknown argument " + args[i]).c_str());
    }
  }
  std::vector<std::string> script;
  if (!scriptFile.empty()) {
    // An unreadable script ends with 1, like a failed step; 2 is kept for usage errors.
    if (!brenlo::text::ReadLines(scriptFile, script)) {
      std::fprintf(stderr, "eftsim: cannot read %s\n", scriptFile.c_str());
      return 1;
    }
  } else {
    // Standard input is read to its end before anything is opened, so a caller piping the script
    // must close the pipe before the "listening" or "watching" line can appear.
    for (std::string line; std::getline(std::cin, line);) script.push_back(line);
  }
  // Flushed after each line, since output to a pipe or file is buffered and a program waiting for
  // a line would otherwise not see it in time.
  auto print = [](const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  };
  if (args[0] == "serial") {
    brenlo::eft::testing::SerialSim sim;
    sim.waitLimitMs = static_cast<int>(limit);
    if (!sim.Open(args[1])) {
      std::fprintf(stderr, "eftsim: cannot open %s\n", args[1].c_str());
      return 1;
    }
    // Printed once the line is open and before the first step, so a caller can wait for it before
    // using the other end.
    std::printf("open %s\n", args[1].c_str());
    std::fflush(stdout);
    return sim.Play(script, print) ? 0 : 1;
  }
  if (folder) {
    brenlo::eft::testing::FolderSim sim(args[1]);
    sim.waitLimitMs = static_cast<int>(limit);
    std::printf("watching %s\n", args[1].c_str());
    std::fflush(stdout);
    return sim.Play(script, print) ? 0 : 1;
  }
  if (args[0] == "connect") {
    brenlo::eft::testing::ConnectSim sim(address, static_cast<int>(port));
    sim.waitLimitMs = static_cast<int>(limit);
    // Stays empty unless --from was given.
    sim.from = from;
    return sim.Play(script, print) ? 0 : 1;
  }
  brenlo::eft::testing::EftSim sim;
  sim.waitLimitMs = static_cast<int>(limit);
  // Filled by Listen and shown in the message, which tells a port already in use from an address
  // that cannot be bound.
  int error = 0;
  if (!sim.Listen(address, static_cast<int>(port), &error)) {
    std::fprintf(stderr, "eftsim: cannot listen on %s:%lld (%d)\n", address.c_str(), port, error);
    return 1;
  }
  // Comes only after Listen succeeded, so a script that waits for this line can connect at once.
  std::printf("listening %s:%lld\n", address.c_str(), port);
  std::fflush(stdout);
  return sim.Play(script, print) ? 0 : 1;
}
