#!/usr/bin/python3
"""A small FTP server on loopback for the transfer library's tests and the demo (pyftpdlib).

  ftpserver.py --root S --user U --password P [--port N] [--record FILE] [--wrong-password]
               [--no-delete] [--rate BYTES] [--stores N]

Serves the folder S on 127.0.0.1 to user U with password P, with all rights, and to the second user
"<U>sub" (same password), whose login starts in the sub-folder "/sub" of S: a client that loses the
"%2F" of an absolute path lands below /sub and shows it. Prints "PORT <n>" once it listens (--port 0
takes a free port). --record appends each PORT, EPRT, PASV, EPSV, MKD and DELE command it takes, one
a line with its argument. --wrong-password refuses every login with 530. --no-delete takes the right to
remove files from both users (DELE answers 550). --rate takes at most BYTES a second of each upload,
so that a send lasts. --stores takes N uploads whole and then goes away: a later STOR is answered 421
and no new connection is taken (a server that fails after a given file, whatever the machine's speed).
Ends on SIGTERM or SIGINT.
"""
import argparse
import os
import signal
import sys

try:
    from pyftpdlib.authorizers import DummyAuthorizer, AuthenticationFailed
    from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
    from pyftpdlib.servers import FTPServer
except ImportError:
    # The Debian package installs for the system's Python; another python3 first on PATH lacks it.
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    sys.stderr.write("ftpserver.py: pyftpdlib is missing (Debian package python3-pyftpdlib)\n")
    sys.exit(2)

RECORDED = {"PORT", "EPRT", "PASV", "EPSV", "MKD", "DELE"}


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--root", required=True)
    p.add_argument("--user", required=True)
    p.add_argument("--password", required=True)
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--record")
    p.add_argument("--wrong-password", action="store_true")
    p.add_argument("--no-delete", action="store_true")
    p.add_argument("--rate", type=int, default=0)
    p.add_argument("--stores", type=int, default=0)
    a = p.parse_args()

    root = os.path.abspath(a.root)
    os.makedirs(os.path.join(root, "sub"), exist_ok=True)

    class Authorizer(DummyAuthorizer):
        def validate_authentication(self, username, password, handler):
            if a.wrong_password:
                raise AuthenticationFailed("Authentication failed.")
            return DummyAuthorizer.validate_authentication(self, username, password, handler)

    auth = Authorizer()
    perm = "elramwMT" if a.no_delete else "elradfmwMT"
    auth.add_user(a.user, a.password, root, perm=perm)
    auth.add_user(a.user + "sub", a.password, root, perm=perm)

    class Handler(FTPHandler):
        authorizer = auth
        if a.rate > 0:
            dtp_handler = ThrottledDTPHandler
            dtp_handler.read_limit = a.rate
        banner = "Brenlo test FTP server ready."

        def on_login(self, username):
            if username == a.user + "sub":
                self.fs.cwd = "/sub"

        stored = [0]

        def on_file_received(self, file):
            Handler.stored[0] += 1
            if a.stores and Handler.stored[0] >= a.stores:
                server.close()   # no new connection from here on

        def ftp_STOR(self, file, mode="w"):
            if a.stores and Handler.stored[0] >= a.stores:
                self.respond("421 Service not available, closing control connection.")
                self.close_when_done()
                return
            return FTPHandler.ftp_STOR(self, file, mode)

        def pre_process_command(self, line, cmd, arg):
            if a.record and cmd in RECORDED:
                with open(a.record, "a") as f:
                    f.write(cmd + (" " + arg if arg else "") + "\n")
            return FTPHandler.pre_process_command(self, line, cmd, arg)

    import logging
    logging.basicConfig(level=logging.WARNING)
    server = FTPServer(("127.0.0.1", a.port), Handler)
    signal.signal(signal.SIGTERM, lambda *_: server.close_all() or sys.exit(0))
    print("PORT %d" % server.address[1], flush=True)
    try:
        server.serve_forever(handle_exit=False)
    except KeyboardInterrupt:
        pass
    server.close_all()


if __name__ == "__main__":
    main()
