#!/usr/bin/env python3
"""oldfix.py: writes small data files of the older till program, for tests and demos.

Written from the record layouts alone with struct; it shares nothing with the loader, so a wrong
layout on either side shows.

  oldfix.py srvr  DIR NUM:NAME[:ZZ]...          DIR/DATA/SRVR.DAT   (758-byte server records)
  oldfix.py tabl  DIR NUM[:NAME][:ZZ]...        DIR/DATA/TABLE.DAT  (28-byte table records)
  oldfix.py grp   DIR NUM:NAME[:ZZ]...          DIR/DATA/GROUP.DAT  (34-byte group records)
  oldfix.py dept  DIR NUM:GROUP:NAME[:ZZ]...    DIR/DATA/DEPT.DAT   (36-byte department records)
  oldfix.py cctab DIR DIGITS:TABLE[:ZZ]...      DIR/DATA/CCTAB.DAT  (14-byte card links)
  oldfix.py prod  DIR PLU:NAME:PRICE...         DIR/DATA/PROD.dt and PROD.nx0 (indexed, 156-byte records)
  oldfix.py barc  DIR BARCODE:PLU...            DIR/DATA/BARC.dt and BARC.nx0 (indexed, 25-byte records)
  oldfix.py orvant [--lf] [--base] DIR LINE...  the old per-till settings file: DIR/Orvapp/Data/Till001/
                                                Orvant.ini, DIR being drive C:'s folder (--base: DIR/Data/
                                                Till001/Orvant.INI below an old base); CR LF lines (--lf: LF)

Fixed-format and configuration files, text in the old programs' own formats with CR LF line ends
(--lf before DIR: LF); an empty argument writes an empty line:
  oldfix.py cfgsys   DIR LINE9 [RATES]             DATA/CFGSYS.DAT: three name lines, two empty, 1, VAT,
                                                   RATES (default "17.5, 5, 0, 0, 0, 0"), LINE9
  oldfix.py cfgtill  DIR TILL [F=V...]             DATA/CFGTnnn.DAT, 745 bytes: F Name, TillNo, PrcDflt,
                                                   KbNo, TimePlan, Size (bytes written), Sig (hex, "4241")
  oldfix.py cfgprt   DIR TILL LINE...              DATA/CFGPnnn.DAT, the printer lines as given
  oldfix.py printerdef DIR LINE...                 DATA/PRINTER.DEF
  oldfix.py plumod   DIR NAME:MULT...              DATA/PLUMOD.DAT, "%s %.2f"
  oldfix.py paymeth  DIR NUM:NAME[:FLOOR[:F1..F7]]...  DATA/PAYMETH.DAT, "%d \"%s\" %ld %d %d %d %d %d %d %d"
  oldfix.py preset   DIR SCREEN KEY:PLU...         DATA/PRESETn.DAT ("-": DATA/PRESET.DAT), "%02d %08ld"
  oldfix.py mm       DIR NUM:PLU:E1:E2:START:END:C1:C2:C3:C4:C5:VALUE...  DATA/MM.DAT
  oldfix.py exch     DIR NUM[:NAME:SYMBOL:DP:RATE]...  DATA/EXCH.DAT, "%02d %12s %3s %02d %14f"
  oldfix.py loyalty  DIR LINE...                   DATA/LOYALTY.DAT ("A,B,C,D,E" then KEY=VALUE lines)
  oldfix.py kbmac    DIR FILE LINE...              DATA/KBMACff.DAT ("N TEXT", 0 continuing)
  oldfix.py funcctrl DIR [--size N] NUM:NAME[:AUTH[:FLAGS]]...  DATA/FUNCCTRL.DAT, 100 binary records
  oldfix.py funcnew  DIR LINE...                   DATA/FUNCNEW.TXT ("NUM,NAME")
  oldfix.py prom     DIR FILE NUM[:TYPE:VALUE:TRIP:ANALYSIS:CAT:DESC]...  DATA/PROMff.DAT
  oldfix.py sched    DIR PLAN LINE...              DATA/SCHEDppp.DAT ("TYPE DAYS HH:MM HH:MM PRICE N $D=TEXT")

A record marked ZZ is written deleted. Records go into the file in the order given; the indexed files
get their keys inserted in that order, as the old program inserted them.
"""
import os
import struct
import sys

LIVE, DELETED = b"1A", b"ZZ"
HEADER = 157


def usage(code=0):
    (sys.stdout if code == 0 else sys.stderr).write(__doc__)
    sys.exit(code)


def text(s, width):
    b = s.encode("latin-1")[:width]
    return b + b"\0" * (width - len(b))


def fields(arg, least):
    parts = arg.split(":")
    status = LIVE
    if len(parts) > least and parts[-1] == "ZZ":
        status = DELETED
        parts = parts[:-1]
    if len(parts) < least:
        sys.exit("oldfix.py: '%s' needs %d fields" % (arg, least))
    return status, parts


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def server(arg):
    status, p = fields(arg, 2)
    rec = status + struct.pack("<H", int(p[0])) + text(p[1], 22) + struct.pack("<hHHHh", 1, 0, 1, 0, 0)
    return rec + b"\0" * (758 - len(rec))


def table(arg):
    status, p = fields(arg, 1)
    name = p[1] if len(p) > 1 else ""
    return status + struct.pack("<HH", int(p[0]), 0) + text(name, 22)


def group(arg):
    status, p = fields(arg, 2)
    return status + struct.pack("<H", int(p[0])) + text(p[1], 22) + b"\0" * 8


def dept(arg):
    status, p = fields(arg, 3)
    return status + struct.pack("<HH", int(p[0]), int(p[1])) + text(p[2], 22) + b"\0" * 8


def card(arg):
    status, p = fields(arg, 2)
    packed = bytearray(10)
    digits = p[0][:20]
    for i in range(20):
        nibble = int(digits[i]) if i < len(digits) else 15
        packed[i // 2] |= nibble << 4 if i % 2 == 0 else nibble
        if i >= len(digits):
            break
    return status + bytes(packed) + struct.pack("<h", int(p[1]))


# Indexed record files: a data file (kind 6) and one index file (kind 1), each a 157-byte header and
# fixed-size records numbered from 1; index nodes hold up to 14 entries of key, right child, record.
def header(name, kind, keylen, recsize, root=0, keys=0, inuse=0):
    h = text(name, 65) + struct.pack("<hhhIhIII", 7, kind, keylen, 0, recsize, root, keys, inuse)
    h += struct.pack("<h", 0) + b"\0" * 60 + struct.pack("<hI", 0, 0)
    assert len(h) == HEADER
    return h


def u24(n):
    return struct.pack("<I", n)[:3]


class Tree:
    """A unique B-tree built by the old program's insertion: split at 15 into 7 + 1 + 7."""

    def __init__(self, k):
        self.k = k
        self.nodes = {}  # number -> [leftmost child, [(key, right child, record)]]
        self.root = 0

    def new(self):
        n = len(self.nodes) + 1
        self.nodes[n] = [0, []]
        return n

    def insert(self, key, rec):
        if self.root == 0:
            self.root = self.new()
            self.nodes[self.root][1].append((key, 0, rec))
            return
        up = self._insert(self.root, key, rec)
        if up:
            old = self.root
            self.root = self.new()
            self.nodes[self.root] = [old, [up]]

    def _insert(self, n, key, rec):
        left, entries = self.nodes[n]
        signed = lambda b: bytes((x + 128) & 0xFF for x in b)  # signed-byte order
        i = 0
        while i < len(entries) and signed(entries[i][0]) < signed(key):
            i += 1
        if i < len(entries) and entries[i][0] == key:
            sys.exit("oldfix.py: duplicate key %r" % key)
        child = left if i == 0 else entries[i - 1][1]
        entry = (key, 0, rec)
        if child:
            entry = self._insert(child, key, rec)
            if not entry:
                return None
        entries.insert(i, entry)
        if len(entries) <= 14:
            return None
        mid = entries[7]
        r = self.new()
        self.nodes[r] = [mid[1], entries[8:]]
        self.nodes[n][1] = entries[:7]
        return (mid[0], r, mid[2])

    def node_bytes(self, n):
        left, entries = self.nodes[n]
        b = bytes([len(entries)]) + u24(left)
        for key, child, rec in entries:
            b += key + u24(child) + u24(rec)
        size = 14 * self.k + 89
        return b + b"\0" * (size - len(b))


def indexed(base, reclen, keyoff, keylen, records, keys):
    tree = Tree(keylen)
    for i, key in enumerate(keys):
        tree.insert(key, i + 2)
    keydef = struct.pack("<hhh", 1, keyoff, keylen)
    data = header(base + ".dt", 6, reclen, reclen, inuse=len(records) + 1)
    data += keydef + b"\0" * (reclen - len(keydef))
    for rec in records:
        data += rec
    index = header(base + ".nx0", 1, keylen, 14 * keylen + 89, tree.root, len(keys), len(tree.nodes))
    for n in range(1, len(tree.nodes) + 1):
        index += tree.node_bytes(n)
    return data, index


def product(arg):
    status, p = fields(arg, 3)
    plu = int(p[0])
    key = ("%08x" % (plu & 0xFFFFFFFF)).encode() + b"\0"
    rec = status + text(p[1], 18) + struct.pack("<i", plu) + struct.pack("<iiii", int(p[2]), 0, 0, 0)
    rec += b"\0" * (146 - len(rec)) + key + b"\0"
    assert len(rec) == 156
    return rec, key


def barcode(arg):
    status, p = fields(arg, 2)
    rec = status + text(p[0], 15) + struct.pack("<q", int(p[1]))
    return rec, text(p[0], 15)


# Fixed-format and configuration files.
def lines_file(path, lines, lf):
    end = "\n" if lf else "\r\n"
    write(path, "".join(line + end for line in lines).encode("latin-1"))


def cfgtill(till, settings):
    rec = bytearray(745)
    values = {"Sig": "4241", "TillNo": str(till), "Name": "Till %d" % till, "PrcDflt": "0", "KbNo": "1",
              "TimePlan": "0", "Size": "745"}
    for item in settings:
        key, _, value = item.partition("=")
        if key not in values:
            sys.exit("oldfix.py: cfgtill has no field '%s'" % key)
        values[key] = value
    rec[0:2] = bytes.fromhex(values["Sig"])
    struct.pack_into("<H", rec, 2, int(values["TillNo"]))
    rec[4:26] = text(values["Name"], 22)
    struct.pack_into("<H", rec, 660, int(values["PrcDflt"]))
    struct.pack_into("<H", rec, 678, int(values["KbNo"]))
    struct.pack_into("<i", rec, 737, int(values["TimePlan"]))
    return bytes(rec[:int(values["Size"])])


def joined(arg, fmt, least):
    p = arg.split(":")
    if len(p) < least:
        sys.exit("oldfix.py: '%s' needs %d fields" % (arg, least))
    return p


def paymeth_line(arg):
    if arg == "":
        return ""
    p = arg.split(":")
    out = '%d "%s"' % (int(p[0]), p[1] if len(p) > 1 else "")
    for v in p[2:]:
        out += " %d" % int(v)
    return out


def mm_line(arg):
    if arg == "":
        return ""
    p = [int(v) for v in joined(arg, "mm", 12)]
    return "%02d %08d %1d %1d %10d %10d %02d %02d %02d %02d %02d %06d" % tuple(p)


def exch_line(arg):
    if arg == "":
        return ""
    p = arg.split(":")
    if len(p) == 1:
        return "%02d%50s" % (int(p[0]), "")
    return "%02d %12s %3s %02d %14f" % (int(p[0]), p[1], p[2], int(p[3]), float(p[4]))


def prom_line(arg):
    if arg == "":
        return ""
    p = arg.split(":")
    if len(p) == 1:
        return "%02d%50s" % (int(p[0]), "")
    p = joined(arg, "prom", 7)
    return "%02d,%1d,%8d,%8d,%1d,%02d,%s" % (int(p[0]), int(p[1]), int(p[2]), int(p[3]), int(p[4]), int(p[5]),
                                             ":".join(p[6:]))


def plumod_line(arg):
    if arg == "":
        return ""
    name, _, mult = arg.rpartition(":")
    return "%s %.2f" % (name, float(mult))


def funcctrl(items):
    size = 1500
    if items[:1] == ["--size"]:
        size, items = int(items[1]), items[2:]
    recs = bytearray(1500)
    for arg in items:
        p = arg.split(":")
        n = int(p[0])
        auth = int(p[2]) if len(p) > 2 else 0
        flags = int(p[3]) if len(p) > 3 else 0
        recs[(n - 1) * 15:n * 15] = b"\0\0" + text(p[1], 8) + b"\0" + struct.pack("<hH", auth, flags)
    return bytes(recs[:size])


def fixed(what, folder, items, lf):
    data = os.path.join(folder, "DATA")
    if what == "cfgsys":
        rates = items[1] if len(items) > 1 else "17.5, 5, 0, 0, 0, 0"
        lines_file(os.path.join(data, "CFGSYS.DAT"),
                   ["Brenlo Old Site", "High Street", "Old Town", "", "", "1", "VAT", rates, items[0]], lf)
    elif what == "cfgtill":
        write(os.path.join(data, "CFGT%03d.DAT" % int(items[0])), cfgtill(int(items[0]), items[1:]))
    elif what == "cfgprt":
        lines_file(os.path.join(data, "CFGP%03d.DAT" % int(items[0])), items[1:], lf)
    elif what == "printerdef":
        lines_file(os.path.join(data, "PRINTER.DEF"), items, lf)
    elif what == "plumod":
        lines_file(os.path.join(data, "PLUMOD.DAT"), [plumod_line(a) for a in items], lf)
    elif what == "paymeth":
        lines_file(os.path.join(data, "PAYMETH.DAT"), [paymeth_line(a) for a in items], lf)
    elif what == "preset":
        name = "PRESET.DAT" if items[0] == "-" else "PRESET%d.DAT" % int(items[0])
        lines_file(os.path.join(data, name),
                   ["" if a == "" else "%02d %08d" % tuple(int(v) for v in joined(a, "preset", 2)[:2])
                    for a in items[1:]], lf)
    elif what == "mm":
        lines_file(os.path.join(data, "MM.DAT"), [mm_line(a) for a in items], lf)
    elif what == "exch":
        lines_file(os.path.join(data, "EXCH.DAT"), [exch_line(a) for a in items], lf)
    elif what == "loyalty":
        lines_file(os.path.join(data, "LOYALTY.DAT"), items, lf)
    elif what == "kbmac":
        lines_file(os.path.join(data, "KBMAC%02d.DAT" % int(items[0])), items[1:], lf)
    elif what == "funcctrl":
        write(os.path.join(data, "FUNCCTRL.DAT"), funcctrl(items))
    elif what == "funcnew":
        lines_file(os.path.join(data, "FUNCNEW.TXT"), items, lf)
    elif what == "prom":
        lines_file(os.path.join(data, "PROM%02d.DAT" % int(items[0])), [prom_line(a) for a in items[1:]], lf)
    elif what == "sched":
        lines_file(os.path.join(data, "SCHED%03d.DAT" % int(items[0])), items[1:], lf)
    else:
        return False
    return True


def main(argv):
    if not argv or argv[0] in ("-h", "--help"):
        usage(0)
    what, rest = argv[0], argv[1:]
    if what == "orvant":
        lf = "--lf" in rest
        base = "--base" in rest
        rest = [a for a in rest if a not in ("--lf", "--base")]
        if not rest:
            usage(2)
        folder = rest[0]
        path = os.path.join(folder, "Data", "Till001", "Orvant.INI") if base else \
            os.path.join(folder, "Orvapp", "Data", "Till001", "Orvant.ini")
        end = "\n" if lf else "\r\n"
        write(path, "".join(line + end for line in rest[1:]).encode("latin-1"))
        return
    lf = rest[:1] == ["--lf"]
    if lf:
        rest = rest[1:]
    if len(rest) < 1:
        usage(2)
    folder, items = rest[0], rest[1:]
    if fixed(what, folder, items, lf):
        return
    data = os.path.join(folder, "DATA")
    simple = {"srvr": ("SRVR.DAT", server), "tabl": ("TABLE.DAT", table), "grp": ("GROUP.DAT", group),
              "dept": ("DEPT.DAT", dept), "cctab": ("CCTAB.DAT", card)}
    if what in simple:
        name, make = simple[what]
        write(os.path.join(data, name), b"".join(make(a) for a in items))
    elif what in ("prod", "barc"):
        made = [product(a) if what == "prod" else barcode(a) for a in items]
        recs = [m[0] for m in made]
        live = [(m[0], m[1]) for m in made if m[0][:2] == LIVE]
        if what == "prod":
            d, x = indexed("DATA\\PROD", 156, 146, 9, [r for r, _ in live], [k for _, k in live])
            write(os.path.join(data, "PROD.dt"), d)
            write(os.path.join(data, "PROD.nx0"), x)
        else:
            d, x = indexed("DATA\\BARC", 25, 2, 15, [r for r, _ in live], [k for _, k in live])
            write(os.path.join(data, "BARC.dt"), d)
            write(os.path.join(data, "BARC.nx0"), x)
        del recs
    else:
        sys.stderr.write("oldfix.py: unknown kind '%s'\n" % what)
        usage(2)


if __name__ == "__main__":
    main(sys.argv[1:])
