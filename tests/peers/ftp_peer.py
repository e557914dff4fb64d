#!/usr/bin/python3
"""Loopback FTP peer for the tests of the FTP client and the daily upload (python3-pyftpdlib).

Listens on 127.0.0.1 on a port the system chooses and prints that port on its first output line.
One user with full rights on the home folder; passive and active data connections are both served.
Stored files land in the home folder (text-mode uploads with the server's own line ends). Options:
  --home DIR             the user's home folder
  --user USER:PASSWORD   the one account
  --refuse-login         refuse every log-in
  --stall-login SECONDS  wait this long before answering the password (to test cancelling)
"""

import argparse
import logging
import sys
import time

from pyftpdlib.authorizers import AuthenticationFailed, DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


class PeerAuthorizer(DummyAuthorizer):
    refuse = False
    stall = 0.0

    def validate_authentication(self, username, password, handler):
        if self.stall > 0:
            time.sleep(self.stall)
        if self.refuse:
            raise AuthenticationFailed("Login refused by the test peer.")
        return super().validate_authentication(username, password, handler)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--home', required=True)
    parser.add_argument('--user', required=True)
    parser.add_argument('--refuse-login', action='store_true')
    parser.add_argument('--stall-login', type=float, default=0.0)
    args = parser.parse_args()

    logging.basicConfig(level=logging.ERROR)
    user, password = args.user.split(':', 1)
    authorizer = PeerAuthorizer()
    authorizer.refuse = args.refuse_login
    authorizer.stall = args.stall_login
    authorizer.add_user(user, password, args.home, perm='elradfmwMT')

    handler = FTPHandler
    handler.authorizer = authorizer
    handler.masquerade_address = None
    handler.passive_ports = None
    handler.banner = "test peer ready"
    server = FTPServer(('127.0.0.1', 0), handler)
    print(server.socket.getsockname()[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == '__main__':
    sys.exit(main())
